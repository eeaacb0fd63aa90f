/*
 * Splits paths at the last slash by text alone, without asking the file system, and reads the
 * process's working directory.
 */
#include "platform/Paths.h"

#include "platform/IoError.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace pellucon {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small for the path, so it doubles until the path fits; other
    // errors raise.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            ThrowIoErrno(errno, ".");
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace pellucon
