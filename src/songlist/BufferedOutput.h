#pragma once
// An output file written through a large buffer: a list of 100,000 songs
// goes out in a few hundred writes, not one per line.

#include "platform/File.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pellucon {

class BufferedOutput {
public:
    // Creates or truncates path; EInOutError when it cannot.
    explicit BufferedOutput(const std::string& path);

    void Put(std::string_view text);
    void Put(char c);
    // Writes what is buffered, then closes the file and reports a failure.
    // Without Close (an error ended the writer) the buffered rest is dropped.
    void Close();

private:
    void WriteBuffer();

    File file_;
    std::string buffer_;
    int64_t offset_ = 0;
};

} // namespace pellucon
