#pragma once
// A list file of the output ("songs.htm", "songs.bbs") written through a large
// buffer: a list of 100,000 songs goes out in a few hundred writes, not one
// per line. It goes through the safe writer: it takes the list's name only
// when it is complete and on the disk, so a run that fails or a crash leaves
// the previous list as it was.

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
    // Writes what is buffered, closes the file and puts it in place of path.
    void Close();

private:
    void WriteBuffer();

    SafeWriter writer_;
    std::string buffer_;
};

} // namespace pellucon
