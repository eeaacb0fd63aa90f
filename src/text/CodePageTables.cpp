/*
 * Converts between UTF-8 and single-byte pages that share ASCII and differ in an upper half passed
 * as a table. Decoding indexes that table by byte; encoding walks the UTF-8 and searches the table
 * for each character.
 */
#include "text/CodePageTables.h"

#include "text/Utf8.h"

#include <algorithm>

namespace pellucon {

std::optional<char> ByteOfCharacter(char32_t cp, const TUpperHalf& table)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    const auto* found = std::find(table.begin(), table.end(), cp);
    if (found == table.end())
        return std::nullopt;
    // The index is the distance from 0x80: a character found at index 0x40 is byte 0xC0.
    return static_cast<char>(0x80 + (found - table.begin()));
}

std::string DecodeUpperHalf(std::string_view bytes, const TUpperHalf& table)
{
    // Most tags are plain ASCII, which is its own UTF-8.
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : table[b - 0x80u]);
    }
    return out;
}

std::string EncodeUpperHalf(std::string_view utf8, const TUpperHalf& table)
{
    std::string out;
    out.reserve(utf8.size());
    for (const TUtf8Char& c : Utf8Chars(utf8))
        out.push_back(c.wellFormed ? ByteOfCharacter(c.code, table).value_or('?') : '?');
    return out;
}

} // namespace pellucon
