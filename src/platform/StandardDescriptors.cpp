/*
 * Guards both ends of a command-line run: descriptors 0 to 2 are filled at the start, and buffered
 * output is checked before the exit status is chosen.
 */
#include "platform/StandardDescriptors.h"

#include "platform/IoError.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace pellucon {

bool OpenClosedStandardDescriptors() noexcept
{
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD changes nothing; EBADF is the error that says the descriptor is closed.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself: the ones below it are open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

int FinishStandardOutput(const char* program) noexcept
{
    // ferror also catches a write that failed before this last flush.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    const std::string message = IoErrorMessage(IoCodeFromErrno(errno));
    std::fprintf(stderr, "%s: cannot write to standard output: %s.\n", program, message.c_str());
    return 1;
}

} // namespace pellucon
