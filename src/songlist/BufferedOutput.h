#pragma once
// A list file of the output ("songs.htm", "songs.bbs") written through a large
// buffer: a list of 100,000 songs goes out in a few hundred writes, not one
// per line. It is written beside its final name and takes that name only when
// it is complete, so a run that fails leaves the previous list as it was.

#include "platform/File.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pellucon {

class BufferedOutput {
public:
    // Creates the new file in path's folder; EInOutError naming path when it cannot.
    explicit BufferedOutput(const std::string& path);
    // Without Close (an error ended the writer) the new file is removed.
    ~BufferedOutput();
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    void Put(std::string_view text);
    void Put(char c);
    // Writes what is buffered, closes the file and puts it in place of path.
    void Close();

private:
    void WriteBuffer();

    std::string finalPath_;
    std::string tempPath_;
    File file_;
    std::string buffer_;
    int64_t offset_ = 0;
};

} // namespace pellucon
