#pragma once
// ID3v2 tags built by hand, byte by byte, for the cases no tool writes
// (2.2, unsynchronisation, an extended header, broken sizes).

#include "formats/Id3v2Frames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellucon::test {

inline std::string Synchsafe(uint32_t v)
{
    const auto b = IntToSynchsafe(v);
    return std::string(reinterpret_cast<const char*>(b.data()), 4);
}

inline std::string Plain(uint32_t v, int width = 4)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// One frame of the given version: id, size field, flags (2.3, 2.4), body.
inline std::string Frame(int major, const std::string& id, const std::string& body, uint16_t flags = 0)
{
    if (major == 2)
        return id + Plain(static_cast<uint32_t>(body.size()), 3) + body;
    const std::string size = major == 4 ? Synchsafe(static_cast<uint32_t>(body.size()))
                                        : Plain(static_cast<uint32_t>(body.size()));
    return id + size + Plain(flags, 2) + body;
}

// A text frame's body: the encoding byte, then the text as given.
inline std::string TextBody(char encoding, const std::string& text) { return std::string(1, encoding) + text; }

// The tag around frames: header, frames, padding.
inline std::string Tag(int major, const std::string& frames, std::size_t padding = 0, uint8_t flags = 0)
{
    const std::string body = frames + std::string(padding, '\0');
    return "ID3" + std::string(1, static_cast<char>(major)) + std::string(1, '\0') +
           std::string(1, static_cast<char>(flags)) + Synchsafe(static_cast<uint32_t>(body.size())) + body;
}

// UTF-16LE with its byte-order mark, from ASCII or from 16-bit units.
inline std::string Utf16Le(const std::u16string& text, bool bom = true)
{
    std::string out = bom ? std::string("\xFF\xFE") : std::string();
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

} // namespace pellucon::test
