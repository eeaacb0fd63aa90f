#include "platform/File.h"

#include "platform/IoError.h"
#include "platform/WritableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellucon {

File File::open(const std::string& path, int flags, unsigned mode)
{
    // Never waits: a fifo or a device named like a song opens at once (and is
    // refused below) instead of blocking until a writer comes.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Opening a folder for writing fails with EISDIR, a socket with
        // ENXIO: the same access denial as the other kinds below.
        if (errno == EISDIR || errno == ENXIO)
            throw EInOutError(kIoAccessDenied, path);
        ThrowIoErrno(errno, path);
    }
    File file(fd, path);
    // Only a regular file is read or written here. A folder can be opened for
    // reading, but it is no file: refused as the access denial that every
    // other system gives, and so are a fifo, a device and a socket, told by
    // the descriptor (a name looked at before the open could have changed).
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        ThrowIoErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw EInOutError(kIoAccessDenied, path);
    return file;
}

File File::OpenRead(const std::string& path) { return open(path, O_RDONLY, 0); }
File File::OpenReadWrite(const std::string& path)
{
    // Written in place: only where the write rule lets a write go, checked on
    // the descriptor that is written.
    return std::move(TWritableFile::Open(path).file());
}
File File::Create(const std::string& path, unsigned mode)
{
    return open(path, O_RDWR | O_CREAT | O_TRUNC, mode);
}
File File::CreateNew(const std::string& path, unsigned mode)
{
    return open(path, O_RDWR | O_CREAT | O_EXCL, mode);
}
File File::Adopt(int fd, std::string path) { return File(fd, std::move(path)); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      bytesRead_(other.bytesRead_)
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        bytesRead_ = other.bytesRead_;
    }
    return *this;
}

File::~File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t File::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        ThrowIoErrno(errno, path_);
    return static_cast<int64_t>(st.st_size);
}

std::size_t File::readSomeAt(int64_t offset, void* buffer, std::size_t n) const
{
    if (offset < 0)
        throw EInOutError(kIoReadBeyondEnd, path_);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowIoErrno(errno, path_);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytesRead_ += done;
    return done;
}

void File::readAt(int64_t offset, void* buffer, std::size_t n) const
{
    if (readSomeAt(offset, buffer, n) != n)
        throw EInOutError(kIoReadBeyondEnd, path_);
}

std::size_t File::writeSomeAt(int64_t offset, const void* buffer, std::size_t n)
{
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t put = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // A full disk is a short write, whether part of the block went
            // out or none of it: the caller decides what that means.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
                break;
            ThrowIoErrno(errno, path_);
        }
        if (put == 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

void File::writeAt(int64_t offset, const void* buffer, std::size_t n)
{
    if (writeSomeAt(offset, buffer, n) != n)
        throw EInOutError(kIoDiskFull, path_);
}

void File::append(const void* buffer, std::size_t n) { writeAt(size(), buffer, n); }

void File::truncate(int64_t length)
{
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        ThrowIoErrno(errno, path_);
}

void File::sync()
{
    if (::fsync(fd_) != 0)
        ThrowIoErrno(errno, path_);
}

void File::close()
{
    if (fd_ < 0)
        return;
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        ThrowIoErrno(errno, path_);
}

} // namespace pellucon
