/*
 * Sets SIGXFSZ to ignored for the whole process, threads included, with one sigaction call.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace pellucon {

void IgnoreFileSizeSignal() noexcept
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace pellucon
