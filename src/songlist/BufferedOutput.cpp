#include "songlist/BufferedOutput.h"

namespace pellucon {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

} // namespace

BufferedOutput::BufferedOutput(const std::string& path) : writer_(path)
{
    buffer_.reserve(kBufferSize);
}

void BufferedOutput::Put(std::string_view text)
{
    if (buffer_.size() + text.size() > kBufferSize) {
        WriteBuffer();
        if (text.size() > kBufferSize) {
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
    writer_.Write(buffer_);
    buffer_.clear();
}

void BufferedOutput::Close()
{
    WriteBuffer();
    writer_.Commit();
}

} // namespace pellucon
