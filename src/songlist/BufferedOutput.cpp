#include "songlist/BufferedOutput.h"

namespace pellucon {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}

BufferedOutput::BufferedOutput(const std::string& path) : file_(File::Create(path))
{
    buffer_.reserve(kBufferSize);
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
}

} // namespace pellucon
