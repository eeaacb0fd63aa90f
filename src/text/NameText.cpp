#include "text/NameText.h"

#include "text/Utf8.h"

#include <array>

namespace pellucon {

std::string SanitizeFileName(std::string text)
{
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so a
    // byte-wise replacement never splits a character.
    for (char& c : text) {
        switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|': c = '_'; break;
        default: break;
        }
    }
    return text;
}

namespace {

// Latin spelling of U+0410 (А) .. U+044F (я), in alphabetical order.
constexpr std::array<const char*, 64> kCyrillicToLatin = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "J",  "K", "L",  "M",  "N", "O",  "P",
    "R", "S", "T", "U", "F", "H", "C",  "Ch", "Sh", "Sh", "'", "Y", "'", "E", "Yu", "Ya",
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "j",  "k", "l",  "m",  "n", "o",  "p",
    "r", "s", "t", "u", "f", "h", "c",  "ch", "sh", "sh", "'", "y", "'", "e", "yu", "ya"};

} // namespace

std::string DecodeCyrillic(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        if (c.wellFormed && c.code >= 0x410 && c.code <= 0x44F)
            out.append(kCyrillicToLatin[c.code - 0x410]);
        else if (c.wellFormed && c.code == 0x451)  // small letter io; the capital passes unchanged
            out.push_back('e');
        else
            out.append(c.bytes);  // any other character, and a byte that starts none
    }
    return out;
}

std::string UpCaseAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    return text;
}

} // namespace pellucon
