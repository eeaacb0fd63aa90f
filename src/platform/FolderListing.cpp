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

namespace {

// A folder opened for listing; the descriptor serves for opening its files
// too. Never waits: anything but a folder fails at once.
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

int OpenFolder(const std::string& folder)
{
    int fd;
    do {
        fd = ::open(folder.c_str(), kFolderOpenFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowIoErrno(errno, folder);
    return fd;
}

// Reads the entries straight from the kernel in large blocks, without the
// look at the descriptor that a directory stream takes first.
std::vector<TListedEntry> ListOpenFolder(int fd, const std::string& folder)
{
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<TListedEntry> entries;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowIoErrno(errno, folder);
        }
        if (got == 0)
            break;
        for (ssize_t pos = 0; pos < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + pos);
            pos += d->d_reclen;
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
    }
    return entries;
}

} // namespace

std::vector<TListedEntry> ListFolder(const std::string& folder)
{
    const int fd = OpenFolder(folder);
    try {
        std::vector<TListedEntry> entries = ListOpenFolder(fd, folder);
        ::close(fd);
        return entries;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::vector<TListedEntry> ListFolder(const std::string& folder, std::shared_ptr<const TFolderHandle>& handle)
{
    const int fd = OpenFolder(folder);
    std::shared_ptr<const TFolderHandle> open;
    try {
        open = std::make_shared<const TFolderHandle>(folder, fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    std::vector<TListedEntry> entries = ListOpenFolder(fd, folder);
    handle = std::move(open);
    return entries;
}

bool ListSubFolder(const TFolderHandle& parent, const std::string& name, std::vector<TListedEntry>& entries,
                   std::shared_ptr<const TFolderHandle>& handle)
{
    std::string path = parent.path() + name + "/";
    if (parent.fd() < 0)
        ThrowIoErrno(ENOENT, path);
    int fd;
    do {
        fd = ::openat(parent.fd(), name.c_str(), kFolderOpenFlags | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link (ELOOP) or a file (ENOTDIR) put in the folder's place is
        // passed over as such entries always are.
        if (errno == ELOOP || errno == ENOTDIR)
            return false;
        ThrowIoErrno(errno, path);
    }
    std::shared_ptr<const TFolderHandle> open;
    try {
        open = std::make_shared<const TFolderHandle>(std::move(path), fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    entries = ListOpenFolder(fd, open->path());
    handle = std::move(open);
    return true;
}

TFolderHandle::TFolderHandle(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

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
    std::string path = path_ + name;
    if (fd_ < 0)
        ThrowIoErrno(openErrno_, path);
    int fd;
    // Non-blocking, so that a fifo put in the file's place is refused below
    // instead of waiting for a writer; reads of a regular file do not change.
    do {
        fd = ::openat(fd_, name.c_str(), kReadOpenFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowIoErrno(errno, path);
    return Checked(File::Adopt(fd, std::move(path)), size);
}

File TFolderHandle::AdoptRead(const std::string& name, int fd, int64_t& size) const
{
    return Checked(File::Adopt(fd, path_ + name), size);
}

File TFolderHandle::Checked(File file, int64_t& size)
{
    const int fd = file.fd();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        ThrowIoErrno(errno, file.path());
    if (!S_ISREG(st.st_mode))
        throw EInOutError(kIoAccessDenied, file.path());
    size = static_cast<int64_t>(st.st_size);
    return file;
}

} // namespace pellucon
