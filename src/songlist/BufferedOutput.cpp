#include "songlist/BufferedOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pellucon {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

} // namespace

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

BufferedOutput::BufferedOutput(const std::string& path) : writer_(path, ListOptions())
{
    buffer_.reserve(kBufferSize);
    if (writer_.targetExisted()) {
        const int fd = ::open(writer_.targetPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            old_ = File::Adopt(fd, path);
    }
}

void BufferedOutput::Compare(std::string_view bytes)
{
    if (!old_.isOpen())
        return;
    oldBytes_.resize(bytes.size());
    if (old_.readSomeAt(compared_, oldBytes_.data(), bytes.size()) != bytes.size() ||
        std::memcmp(oldBytes_.data(), bytes.data(), bytes.size()) != 0) {
        old_ = File();
        return;
    }
    compared_ += static_cast<int64_t>(bytes.size());
}

void BufferedOutput::Put(std::string_view text)
{
    if (buffer_.size() + text.size() > kBufferSize) {
        WriteBuffer();
        if (text.size() > kBufferSize) {
            Compare(text);
            writer_.Write(text);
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
    Compare(buffer_);
    writer_.Write(buffer_);
    buffer_.clear();
}

void BufferedOutput::Close()
{
    WriteBuffer();
    // The same bytes, and no more of them: the list in place stays, and the
    // new file goes with the writer.
    if (old_.isOpen() && compared_ == old_.size())
        return;
    old_ = File();
    writer_.Commit();
}

} // namespace pellucon
