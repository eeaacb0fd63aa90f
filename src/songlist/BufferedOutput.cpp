#include "songlist/BufferedOutput.h"

#include "platform/FileSystem.h"
#include "platform/IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellucon {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// The mode of the list it replaces, or what a newly created file would get.
mode_t ModeFor(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

BufferedOutput::BufferedOutput(const std::string& path) : finalPath_(ResolveLink(path))
{
    const std::size_t slash = finalPath_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
    // An output name that is a folder fails here, as creating it would.
    struct stat st {};
    if (::stat(finalPath_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw EInOutError(kIoAccessDenied, path);

    std::string templ = folder + "." + name + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, path);
    tempPath_ = buf.data();
    // Errors of the new file name the list the user asked for.
    file_ = File::Adopt(fd, path);
    if (::fchmod(fd, ModeFor(finalPath_)) != 0) {
        const int err = errno;
        RemoveFileQuietly(tempPath_);
        ThrowIoErrno(err, path);
    }
    buffer_.reserve(kBufferSize);
}

BufferedOutput::~BufferedOutput()
{
    if (!tempPath_.empty())
        RemoveFileQuietly(tempPath_);
}

void BufferedOutput::Put(std::string_view text)
{
    if (buffer_.size() + text.size() > kBufferSize) {
        WriteBuffer();
        if (text.size() > kBufferSize) {
            file_.writeAt(offset_, text.data(), text.size());
            offset_ += static_cast<int64_t>(text.size());
            return;
        }
    }
    buffer_.append(text);
}

void BufferedOutput::Put(char c)
{
    if (buffer_.size() == kBufferSize)
        WriteBuffer();
    buffer_.push_back(c);
}

void BufferedOutput::WriteBuffer()
{
    if (buffer_.empty())
        return;
    file_.writeAt(offset_, buffer_.data(), buffer_.size());
    offset_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
}

void BufferedOutput::Close()
{
    WriteBuffer();
    file_.close();
    RenameReplacing(tempPath_, finalPath_);
    tempPath_.clear();
}

} // namespace pellucon
