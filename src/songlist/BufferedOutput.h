#pragma once
// A list file of the output ("songs.htm", "songs.bbs") written through a large
// buffer: a list of 100,000 songs goes out in a few hundred writes, not one
// per line. It goes through the safe writer: it takes the list's name only
// when it is complete and on the disk, so a run that fails or a crash leaves
// the previous list as it was. A list made again that comes out byte for byte
// the same as the one in place is not written over: the disk is spared the
// flush of a file it already holds. While the new bytes match the old list
// nothing is written at all; at the first difference the matched part is
// copied from the old list and the writing goes on from there.

#include "platform/SafeWriter.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace pellucon {

class BufferedOutput {
public:
    // Creates the new file in path's folder; EInOutError naming path when it cannot.
    explicit BufferedOutput(const std::string& path);
    // Without Close (an error ended the writer) the new file goes.
    ~BufferedOutput() = default;
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    // Inline: a list is put together from many short pieces.
    void Put(std::string_view text)
    {
        if (text.size() > kBufferSize - used_) {
            PutBeyondBuffer(text);
            return;
        }
        if (!text.empty())
            std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void Put(char c)
    {
        if (used_ == kBufferSize)
            WriteBuffer();
        buffer_[used_++] = c;
    }
    // Writes what is buffered and puts the new file in place of path, unless
    // path holds exactly the same bytes already.
    void Close();

private:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // Put for text that does not fit in what is left of the buffer.
    void PutBeyondBuffer(std::string_view text);
    void WriteBuffer();
    // Takes the next bytes of the list: compared with the old list's while
    // they match, written from the first difference on.
    void Emit(std::string_view bytes);
    // Whether bytes are the old list's next bytes.
    bool Matches(std::string_view bytes);
    // Ends the comparing: the bytes matched so far go into the new file.
    void StopComparing();

    SafeWriter writer_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    File old_;               // the list in place, while it matches what is put
    int64_t compared_ = 0;   // bytes put that match the old list (not written)
    std::string oldBytes_;
    // When the old list last changed, at its opening: a list changed in place
    // meanwhile cannot give the matched part.
    struct timespec oldChanged_ {};
    int64_t oldSize_ = 0;
};

} // namespace pellucon
