#include "platform/WritableFile.h"

#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellucon {

namespace {

int OpenFolderAt(int base, const std::string& folder, bool& readable)
{
    int fd;
    do {
        fd = ::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    readable = fd >= 0;
    // A folder that may be written but not read: it can still be searched.
    if (fd < 0 && errno == EACCES)
        fd = ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// What the write rule refuses: anything but a regular file, and a file whose
// owner may not write it (root could open it all the same).
bool Refused(const struct stat& st) { return !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0; }

} // namespace

TWritableFile TWritableFile::Open(const std::string& path)
{
    TWritableFile song;
    song.targetPath_ = path;
    // Each step looks up what is left of the path in the folder the step
    // before it opened: a link's relative target is read from the link's own
    // folder, never from a path looked up again.
    std::string rest = path;
    for (int links = 0;; ++links) {
        bool readable = false;
        const int folder = OpenFolderAt(song.folder_ >= 0 ? song.folder_ : AT_FDCWD, FolderOf(rest), readable);
        if (folder < 0)
            ThrowIoErrno(errno, path);
        song.HoldFolder(folder, readable);
        const std::string name = NameOf(rest);

        // A first look tells a link and a file of the wrong kind before
        // anything is opened (a device is never opened for writing).
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            ThrowIoErrno(errno, path);
        if (S_ISLNK(st.st_mode)) {
            rest = FollowOwnLink(folder, name, st, links, path);
            song.targetPath_ = rest.front() == '/' ? rest : FolderOf(song.targetPath_) + "/" + rest;
            continue;
        }
        if (Refused(st))
            throw EInOutError(kIoAccessDenied, path);

        int fd;
        do {
            fd = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            // Swapped for a link or a folder since the look.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                throw EInOutError(kIoAccessDenied, path);
            ThrowIoErrno(errno, path);
        }
        song.file_ = File::Adopt(fd, path);
        // The rule that counts is the one of the file now open.
        if (::fstat(fd, &st) != 0)
            ThrowIoErrno(errno, path);
        if (Refused(st))
            throw EInOutError(kIoAccessDenied, path);
        song.name_ = name;
        song.mode_ = st.st_mode & 07777;
        song.uid_ = st.st_uid;
        song.gid_ = st.st_gid;
        return song;
    }
}

void TWritableFile::HoldFolder(int fd, bool readable) noexcept
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = fd;
    folderReadable_ = readable;
}

TWritableFile::TWritableFile(TWritableFile&& other) noexcept
    : file_(std::move(other.file_)), targetPath_(std::move(other.targetPath_)),
      folder_(std::exchange(other.folder_, -1)), folderReadable_(other.folderReadable_),
      name_(std::move(other.name_)), mode_(other.mode_), uid_(other.uid_), gid_(other.gid_)
{
}

TWritableFile& TWritableFile::operator=(TWritableFile&& other) noexcept
{
    if (this != &other) {
        HoldFolder(std::exchange(other.folder_, -1), other.folderReadable_);
        file_ = std::move(other.file_);
        targetPath_ = std::move(other.targetPath_);
        name_ = std::move(other.name_);
        mode_ = other.mode_;
        uid_ = other.uid_;
        gid_ = other.gid_;
    }
    return *this;
}

TWritableFile::~TWritableFile()
{
    if (folder_ >= 0)
        ::close(folder_);
}

} // namespace pellucon
