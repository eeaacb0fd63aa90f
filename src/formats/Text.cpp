#include "formats/Text.h"

#include <array>

namespace pellucon {

TSongFileType SongFileType(std::string_view name)
{
    // The last three characters, compared without regard to ASCII case (the
    // walk asks this of every file: no copy of the name).
    if (name.size() < 3)
        return TSongFileType::Neither;
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char ext[3] = {up(name[name.size() - 3]), up(name[name.size() - 2]), up(name[name.size() - 1])};
    const std::string_view last(ext, 3);
    if (last == "MP3")
        return TSongFileType::MP3;
    if (last == "VQF")
        return TSongFileType::VQF;
    return TSongFileType::Neither;
}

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
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if ((lead == 0xD0 || lead == 0xD1) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) == 0x80) {
                const unsigned cp = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
                if (cp >= 0x410 && cp <= 0x44F) {
                    out.append(kCyrillicToLatin[cp - 0x410]);
                    ++i;
                    continue;
                }
                if (cp == 0x451) { // small letter io; the capital passes unchanged
                    out.push_back('e');
                    ++i;
                    continue;
                }
            }
        }
        out.push_back(static_cast<char>(lead));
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
