#pragma once
// Byte fixtures for the format tests: files built in the test, byte by byte.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/FileSizeLimit.h"

namespace pellucon::test {

// size bytes of zero with the given byte strings placed at their offsets.
inline std::string Bytes(std::size_t size,
                         std::initializer_list<std::pair<std::size_t, std::string>> patches = {})
{
    std::string out(size, '\0');
    for (const auto& [offset, bytes] : patches) {
        if (out.size() < offset + bytes.size())
            out.resize(offset + bytes.size(), '\0');
        out.replace(offset, bytes.size(), bytes);
    }
    return out;
}

inline std::string BigEndian(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// One text chunk: identifier, big-endian length, text. A stored length other
// than the text's own makes a damaged chunk.
struct Chunk {
    std::string id;
    std::string text;
    int64_t storedLength = -1; // -1: the text's length
};

struct VqfFixture {
    std::string commSize = std::string("\0\0\0\x10", 4);
    std::string channel = std::string("\0\0\0\x01", 4);
    std::string bitRate = std::string("\0\0\0\x60", 4);
    std::string sampleRate = std::string("\0\0\0\x2c", 4);
    std::string fourthWord = std::string("\0\0\0\0", 4);
    std::string storedHeaderLength = std::string("\0\0\0\0", 4);
    std::vector<Chunk> chunks;
    std::string rest; // further chunks and audio

    std::string bytes() const
    {
        std::string out = "TWIN97012000" + storedHeaderLength + "COMM" + commSize + channel +
                          bitRate + sampleRate + fourthWord;
        for (const Chunk& c : chunks) {
            const int64_t n = c.storedLength < 0 ? static_cast<int64_t>(c.text.size()) : c.storedLength;
            out += c.id + BigEndian(static_cast<uint32_t>(n)) + c.text;
        }
        return out + rest;
    }
};

// Title "Hello", empty comment and copyright, author "Auth", then the audio.
inline VqfFixture PlainVqf(std::string rest = std::string("DSIZ\0\0\0\x04" "data", 12))
{
    VqfFixture f;
    f.chunks = {{"NAME", "Hello"}, {"COMT", ""}, {"(c) ", ""}, {"AUTH", "Auth"}};
    f.rest = std::move(rest);
    return f;
}

} // namespace pellucon::test
