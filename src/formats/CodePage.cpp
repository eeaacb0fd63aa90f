/*
 * Converts tag text between UTF-8 and single-byte code pages. Each page is a table of 128
 * characters for the bytes from 0x80 up; Decode indexes it and Encode searches it, while lower
 * bytes pass through as ASCII. Public calls pick a table by TCodePage, or hand out a function
 * bound to one page. Encoding reports no loss: what a page lacks becomes "?", so CharactersMissing
 * is the call to make first when that matters. The tables are constants, and no other state is
 * shared.
 */
#include "formats/CodePage.h"

#include "formats/Utf8.h"

#include <algorithm>
#include <array>

namespace pellucon {

namespace {

// The characters of bytes 0x80 to 0xFF; bytes below 0x80 are ASCII.
using TUpperHalf = std::array<char32_t, 128>;

// Windows-1251: 0x98 is unassigned (U+0098); 0xC0..0xFF are U+0410..U+044F.
constexpr TUpperHalf MakeCp1251()
{
    // The unassigned 0x98 has an entry of its own, so it decodes to a character that encodes back
    // to the same byte; a shared placeholder would lose it. Only the first 64 entries are listed,
    // and the loop fills in the rest.
    TUpperHalf t = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    };
    // Index 0x60, the byte 0xE0, becomes 0x0410 + 0x20 = U+0430.
    for (std::size_t i = 0x40; i < 0x80; ++i)
        t[i] = static_cast<char32_t>(0x0410 + (i - 0x40));
    return t;
}

// Windows-1252: 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned (their C1
// controls); 0xA0..0xFF are Latin-1, U+00A0..U+00FF.
constexpr TUpperHalf MakeCp1252()
{
    TUpperHalf t = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
    };
    // The index lacks the 0x80 of its byte, so adding it back gives the Latin-1 code: index 0x69
    // becomes U+00E9 for byte 0xE9.
    for (std::size_t i = 0x20; i < 0x80; ++i)
        t[i] = static_cast<char32_t>(0x0080 + i);
    return t;
}

// Code page 437, the DOS code page of Western text lists.
constexpr TUpperHalf kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

constexpr TUpperHalf kCp1251 = MakeCp1251();
constexpr TUpperHalf kCp1252 = MakeCp1252();

// A page other than Cp1252 gets the 1251 table, here and in the functions below that choose by
// page, so a new page has to be added to each of them.
const TUpperHalf& TableOf(TCodePage page) { return page == TCodePage::Cp1252 ? kCp1252 : kCp1251; }

// The byte for a character, none when the page has no such character.
std::optional<char> ByteOf(char32_t cp, const TUpperHalf& table)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    const auto* found = std::find(table.begin(), table.end(), cp);
    if (found == table.end())
        return std::nullopt;
    // The position plus 0x80 is the byte: U+20AC stands at 8 in the 1251 table and gives 0x88, at
    // 0 in the 1252 table and gives 0x80.
    return static_cast<char>(0x80 + (found - table.begin()));
}

std::string Decode(std::string_view bytes, const TUpperHalf& table)
{
    // Most tags are plain ASCII, which is its own UTF-8.
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    // Two bytes a character is an estimate that suits Cyrillic and accented Latin letters; signs
    // such as U+2019 take three, and the string then grows if it must.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : table[b - 0x80u]);
    }
    return out;
}

std::string Encode(std::string_view utf8, const TUpperHalf& table)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8Char(utf8, i, cp);
        if (len == 0) {
            out.push_back('?');  // a byte that starts no character
            // One byte on, so that a broken sequence cannot stall the loop.
            ++i;
            continue;
        }
        out.push_back(ByteOf(cp, table).value_or('?'));
        i += len;
    }
    return out;
}

// With the page fixed in the function, these take the text alone, which lets TagTextDecoder and
// TagTextEncoder return them as conversions.
std::string DecodeCp1251(std::string_view bytes) { return Decode(bytes, kCp1251); }
std::string DecodeCp1252(std::string_view bytes) { return Decode(bytes, kCp1252); }
std::string EncodeCp1251(std::string_view utf8) { return Encode(utf8, kCp1251); }
std::string EncodeCp1252(std::string_view utf8) { return Encode(utf8, kCp1252); }

} // namespace

std::optional<TCodePage> CodePageFromNumber(long number)
{
    if (number == 1251)
        return TCodePage::Cp1251;
    if (number == 1252)
        return TCodePage::Cp1252;
    return std::nullopt;
}

int CodePageNumber(TCodePage page) { return page == TCodePage::Cp1252 ? 1252 : 1251; }

const char* CodePageName(TCodePage page) { return page == TCodePage::Cp1252 ? "Windows-1252" : "Windows-1251"; }

std::string DecodeTagText(std::string_view bytes, TCodePage page) { return Decode(bytes, TableOf(page)); }

std::string EncodeTagText(std::string_view utf8, TCodePage page) { return Encode(utf8, TableOf(page)); }

TTagTextConversion TagTextDecoder(TCodePage page)
{
    return page == TCodePage::Cp1252 ? DecodeCp1252 : DecodeCp1251;
}

TTagTextConversion TagTextEncoder(TCodePage page)
{
    return page == TCodePage::Cp1252 ? EncodeCp1252 : EncodeCp1251;
}

std::vector<std::string> CharactersMissing(std::string_view utf8, TCodePage page)
{
    const TUpperHalf& table = TableOf(page);
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t len = DecodeUtf8Char(utf8, i, cp);
        const bool broken = len == 0;
        // A broken byte is listed by itself, so the "?" that Encode writes for it is announced as
        // well.
        if (broken)
            len = 1;
        if (broken || !ByteOf(cp, table)) {
            std::string character(utf8.substr(i, len));
            // Each character is listed once, in order of first appearance: U+0416 twice and then
            // U+042F, checked against Cp1252, give two entries.
            if (std::find(missing.begin(), missing.end(), character) == missing.end())
                missing.push_back(std::move(character));
        }
        i += len;
    }
    return missing;
}

// TableOf does not reach this table, so CharactersMissing cannot tell beforehand which characters
// turn into "?" here.
std::string Utf8ToCp437(std::string_view utf8) { return Encode(utf8, kCp437); }

} // namespace pellucon
