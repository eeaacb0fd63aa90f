#pragma once
// A list file of the output ("songs.htm", "songs.bbs") written through a large
// buffer: a list of 100,000 songs goes out in a few hundred writes, not one
// per line. It goes through the safe writer: it takes the list's name only
// when it is complete and on the disk, so a run that fails or a crash leaves
// the previous list as it was. A list made again that comes out byte for byte
// the same as the one in place is not written over: the disk is spared the
// flush of a file it already holds.

#include "platform/SafeWriter.h"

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

    void Put(std::string_view text);
    void Put(char c);
    // Writes what is buffered and puts the new file in place of path, unless
    // path holds exactly the same bytes already.
    void Close();

private:
    void WriteBuffer();
    // Compares the bytes written next with the old list's; a difference ends
    // the comparing.
    void Compare(std::string_view bytes);

    SafeWriter writer_;
    std::string buffer_;
    File old_;               // the list in place, while it matches what is written
    int64_t compared_ = 0;
    std::string oldBytes_;
};

} // namespace pellucon
