#include "songlist/BufferedOutput.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {

namespace {

// Starts the disk writes of the new list every this many bytes, so that they
// run while the rest is made and the final flush has little left to wait for.
constexpr int64_t kWriteBehind = 1 << 20;

SafeWriteOptions ListOptions()
{
    SafeWriteOptions options;
    options.writeBehind = kWriteBehind;
    return options;
}

} // namespace

BufferedOutput::BufferedOutput(const std::string& path)
    : writer_(path, ListOptions()), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
    if (writer_.targetExisted()) {
        const int fd = ::open(writer_.targetPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            old_ = File::Adopt(fd, path);
        struct stat st {};
        if (old_.isOpen() && ::fstat(old_.fd(), &st) == 0) {
            oldChanged_ = st.st_ctim;
            oldSize_ = st.st_size;
        } else {
            old_ = File();
        }
    }
}

bool BufferedOutput::Matches(std::string_view bytes)
{
    oldBytes_.resize(bytes.size());
    return old_.readSomeAt(compared_, oldBytes_.data(), bytes.size()) == bytes.size() &&
           std::memcmp(oldBytes_.data(), bytes.data(), bytes.size()) == 0;
}

void BufferedOutput::StopComparing()
{
    oldBytes_.resize(kBufferSize);
    for (int64_t at = 0; at < compared_;) {
        const auto n = static_cast<std::size_t>(std::min<int64_t>(compared_ - at, kBufferSize));
        old_.readAt(at, oldBytes_.data(), n);
        writer_.Write(std::string_view(oldBytes_.data(), n));
        at += static_cast<int64_t>(n);
    }
    // Something that wrote into the old list in place since it was opened
    // may have changed the part copied: fail rather than write a mixture.
    struct stat st {};
    if (::fstat(old_.fd(), &st) != 0 || st.st_ctim.tv_sec != oldChanged_.tv_sec ||
        st.st_ctim.tv_nsec != oldChanged_.tv_nsec || st.st_size != oldSize_)
        ThrowIoErrno(EBUSY, old_.path());
    old_ = File();
    std::string().swap(oldBytes_);
}

void BufferedOutput::Emit(std::string_view bytes)
{
    if (old_.isOpen()) {
        if (Matches(bytes)) {
            compared_ += static_cast<int64_t>(bytes.size());
            return;
        }
        StopComparing();
    }
    writer_.Write(bytes);
}

void BufferedOutput::PutBeyondBuffer(std::string_view text)
{
    WriteBuffer();
    if (text.size() > kBufferSize) {
        Emit(text);
        return;
    }
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
}

void BufferedOutput::WriteBuffer()
{
    if (used_ == 0)
        return;
    Emit(std::string_view(buffer_.get(), used_));
    used_ = 0;
}

void BufferedOutput::Close()
{
    WriteBuffer();
    // The same bytes, and no more of them: the list in place stays, and the
    // new file goes with the writer.
    if (old_.isOpen()) {
        if (compared_ == old_.size())
            return;
        StopComparing();  // the new list is the start of the old one
    }
    writer_.Commit();
}

} // namespace pellucon
