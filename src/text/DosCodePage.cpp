/*
 * Turns UTF-8 into DOS bytes, either directly through the 437 table or by encoding to Windows-1251
 * and shifting the letters.
 */
#include "text/DosCodePage.h"

#include "text/CodePageTables.h"

namespace pellucon {

std::string Utf8ToCp437(std::string_view utf8) { return EncodeUpperHalf(utf8, kCp437); }

std::string DosCyrillic(std::string_view cp1251)
{
    std::string out(cp1251);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // The higher range goes first because it also passes the next test: 0xFF must become 0xEF,
        // not 0xBF.
        if (b >= 0xF0)
            c = static_cast<char>(b - 0x10);  // F0..FF -> E0..EF
        else if (b >= 0xC0)
            c = static_cast<char>(b - 0x40);  // C0..DF -> 80..9F, E0..EF -> A0..AF
    }
    return out;
}

std::string Utf8ToDosCodePage(std::string_view utf8, TCodePage page)
{
    if (page == TCodePage::Cp1252)
        return Utf8ToCp437(utf8);
    return DosCyrillic(EncodeTagText(utf8, TCodePage::Cp1251));  // Cp1251 and Auto
}

} // namespace pellucon
