#pragma once
// UTF-8 one character at a time: the code pages' shared reader and writer.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellucon {

// Decodes the character at text[i] into cp and answers its length in bytes;
// 0 when the bytes there are no well-formed character (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8Char(std::string_view text, std::size_t i, char32_t& cp);

void AppendUtf8(std::string& out, char32_t cp);

// Whether every byte is below 0x80: text that is the same in UTF-8 and in
// every code page the program reads.
bool IsAscii(std::string_view text);

} // namespace pellucon
