/*
 * Wraps system calls on paths and turns their errno into EInOutError, except where a failure is
 * itself an answer or is ignored. ResolveWriteTarget walks a chain of links by hand, with
 * FollowOwnLink checking the owner at each step. A rename alone may not survive a crash until
 * SyncFolder has flushed the folder.
 */
#include "platform/FileSystem.h"

#include "platform/IoError.h"
#include "platform/Paths.h"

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
    // EINVAL (flag unsupported by the file system) and ENOSYS (no such call) fall through to the
    // link below.
    if (errno != EINVAL && errno != ENOSYS)
        ThrowIoErrno(errno, from);
#endif
    // File systems without renameat2: a hard link fails when the target exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        ThrowIoErrno(errno, from);
    }
    // Until this unlink the file stands under both names, so it is never without one.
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
    // lstat looks at the link itself, so a dangling link exists too.
    return ::lstat(path.c_str(), &st) == 0;
}

TWriteTarget ResolveWriteTarget(const std::string& path)
{
    TWriteTarget target;
    target.path = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return target;  // a new file (a dangling link of the user's leads here)
            ThrowIoErrno(errno, path);
        }
        if (S_ISLNK(st.st_mode)) {
            const std::string next = FollowOwnLink(AT_FDCWD, target.path, st, links, path);
            // Relative link text counts from the link's folder: /a/b leading to c/d gives /a/c/d.
            target.path = next.front() == '/' ? next : FolderOf(target.path) + "/" + next;
            continue;
        }
        // The owner's write bit is tested separately because root passes faccessat even on a 0444
        // file.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
            throw EInOutError(kIoAccessDenied, path);
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
            ThrowIoErrno(errno, path);
        target.exists = true;
        target.mode = st.st_mode & 07777;
        target.uid = st.st_uid;
        target.gid = st.st_gid;
        return target;
    }
}

std::string FollowOwnLink(int folder, const std::string& name, const struct stat& st, int linksSoFar,
                          const std::string& path)
{
    // As many links as the kernel follows in one lookup.
    constexpr int kMaxLinks = 40;
    if (st.st_uid != ::geteuid())
        throw EInOutError(kIoAccessDenied, path);
    // Counting starts at 0, so 40 links are followed and the 41st raises.
    if (linksSoFar == kMaxLinks)
        ThrowIoErrno(ELOOP, path);
    char to[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.c_str(), to, sizeof to);
    if (n < 0)
        ThrowIoErrno(errno, path);
    // readlinkat cuts long text silently, so a full buffer may hold only part of it.
    if (static_cast<std::size_t>(n) == sizeof to)
        ThrowIoErrno(ENAMETOOLONG, path);
    return std::string(to, static_cast<std::size_t>(n));
}

void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, folder);
    int rc = ::fsync(fd);
    // Saved before close can overwrite errno.
    int err = errno;
    ::close(fd);
    // EINVAL means this file system cannot sync a folder, which is tolerated.
    if (rc != 0 && err != EINVAL)
        ThrowIoErrno(err, folder);
}

} // namespace pellucon
