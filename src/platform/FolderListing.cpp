#include "platform/FolderListing.h"

#include "platform/IoError.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellucon {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

TEntryKind KindOfStat(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return TEntryKind::Directory;
    if (S_ISREG(st.st_mode))
        return TEntryKind::File;
    return TEntryKind::Other;
}

// Resolves a symbolic link once, following it to its target. A link that
// leads nowhere (missing target, a loop) is no file and no folder.
void ResolveLink(int dirFd, TListedEntry& entry)
{
    struct stat st {};
    if (::fstatat(dirFd, entry.name.c_str(), &st, 0) != 0) {
        entry.kind = TEntryKind::Other;
        return;
    }
    const TEntryKind target = KindOfStat(st);
    if (target == TEntryKind::Directory) {
        entry.kind = TEntryKind::LinkToFolder;
    } else {
        entry.kind = target;
        entry.size = static_cast<int64_t>(st.st_size);
    }
}

// One fstatat without following links: the kind and, for files, the size.
void StatEntry(int dirFd, TListedEntry& entry, const std::string& folder)
{
    struct stat st {};
    if (::fstatat(dirFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Removed between the listing and this look: it is simply gone.
        if (errno == ENOENT) {
            entry.kind = TEntryKind::Other;
            return;
        }
        ThrowIoErrno(errno, folder + entry.name);
    }
    if (S_ISLNK(st.st_mode)) {
        ResolveLink(dirFd, entry);
        return;
    }
    entry.kind = KindOfStat(st);
    entry.size = static_cast<int64_t>(st.st_size);
}

} // namespace

std::vector<TListedEntry> ListFolder(const std::string& folder)
{
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowIoErrno(errno, folder);
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        const int err = errno;
        ::close(fd);
        ThrowIoErrno(err, folder);
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";

    std::vector<TListedEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir.get());
        if (!d) {
            if (errno != 0)
                ThrowIoErrno(errno, folder);
            break;
        }
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        TListedEntry entry;
        entry.name = name;
        switch (d->d_type) {
        case DT_DIR:
            entry.kind = TEntryKind::Directory;
            break;
        case DT_REG:
            entry.kind = TEntryKind::File;
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            StatEntry(fd, entry, prefix);
            break;
        default:
            entry.kind = TEntryKind::Other;
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

TFolderHandle::TFolderHandle(std::string path) : path_(std::move(path))
{
    do {
        fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        openErrno_ = errno;
}

TFolderHandle::~TFolderHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

File TFolderHandle::OpenRead(const std::string& name, int64_t& size) const
{
    const std::string path = path_ + name;
    if (fd_ < 0)
        ThrowIoErrno(openErrno_, path);
    int fd;
    // Non-blocking, so that a fifo put in the file's place is refused below
    // instead of waiting for a writer; reads of a regular file do not change.
    do {
        fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowIoErrno(errno, path);
    File file = File::Adopt(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        ThrowIoErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw EInOutError(kIoAccessDenied, path);
    size = static_cast<int64_t>(st.st_size);
    return file;
}

} // namespace pellucon
