#include "platform/FileSystem.h"

#include "platform/IoError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pellucon {

void RenameReplacing(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        ThrowIoErrno(errno, to);
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        ThrowIoErrno(errno, from);
#endif
    // File systems without renameat2: a hard link fails when the target exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        ThrowIoErrno(errno, from);
    }
    if (::unlink(from.c_str()) != 0)
        ThrowIoErrno(errno, from);
    return true;
}

void RemoveFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        ThrowIoErrno(errno, path);
}

void RemoveFileQuietly(const std::string& path) noexcept
{
    if (!path.empty())
        ::unlink(path.c_str());
}

bool PathExists(const std::string& path) noexcept
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string ResolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, folder);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL)
        ThrowIoErrno(err, folder);
}

} // namespace pellucon
