/*
 * Turns tag bytes into UTF-8 and back through the upper-half table of a code page, and maps pages
 * to their numbers, words and display names. Auto has no table of its own: the conversions first
 * resolve it to 1251 or 1252 from the very text at hand, so two texts of one song may use
 * different pages.
 */
#include "text/CodePage.h"

#include "text/AutoCodePage.h"
#include "text/CodePageTables.h"
#include "text/Utf8.h"

#include <algorithm>

namespace pellucon {

namespace {

// The table of a single page (Auto has been resolved to one before).
const TUpperHalf& TableOf(TCodePage page) { return page == TCodePage::Cp1252 ? kCp1252 : kCp1251; }

} // namespace

std::optional<TCodePage> CodePageFromNumber(long number)
{
    // Auto is skipped because its number is 0, which would otherwise be accepted as a page.
    for (const TCodePage page : kCodePages)
        if (page != TCodePage::Auto && number == CodePageNumber(page))
            return page;
    return std::nullopt;
}

// The match is exact: "1251" and "auto" are words, "01251" and "Auto" are not.
std::optional<TCodePage> CodePageFromText(std::string_view text)
{
    for (const auto& [word, page] : CodePageWords())
        if (text == word)
            return page;
    return std::nullopt;
}

std::vector<std::pair<std::string, TCodePage>> CodePageWords()
{
    std::vector<std::pair<std::string, TCodePage>> words;
    for (const TCodePage page : kCodePages)
        words.emplace_back(CodePageWord(page), page);
    return words;
}

std::string CodePageWord(TCodePage page)
{
    return page == TCodePage::Auto ? std::string("auto") : std::to_string(CodePageNumber(page));
}

int CodePageNumber(TCodePage page)
{
    switch (page) {
    case TCodePage::Cp1251: return 1251;
    case TCodePage::Cp1252: return 1252;
    case TCodePage::Auto: break;
    }
    return 0;
}

const char* CodePageName(TCodePage page)
{
    switch (page) {
    case TCodePage::Cp1251: return "Windows-1251";
    case TCodePage::Cp1252: return "Windows-1252";
    case TCodePage::Auto: break;
    }
    return "Automatic";
}

const char* CodePageScript(TCodePage page)
{
    switch (page) {
    case TCodePage::Cp1251: return "Cyrillic";
    case TCodePage::Cp1252: return "Western";
    case TCodePage::Auto: break;
    }
    return "Cyrillic or Western";
}

TCodePage ReadingCodePage(std::string_view bytes, TCodePage page)
{
    return page == TCodePage::Auto ? AutoReadingPage(bytes) : page;
}

TCodePage WritingCodePage(std::string_view utf8, TCodePage page)
{
    return page == TCodePage::Auto ? AutoWritingPage(utf8) : page;
}

std::string DecodeTagText(std::string_view bytes, TCodePage page)
{
    // Resolved before the lookup, since TableOf would answer the 1251 table for Auto.
    return DecodeUpperHalf(bytes, TableOf(ReadingCodePage(bytes, page)));
}

std::string EncodeTagText(std::string_view utf8, TCodePage page)
{
    return EncodeUpperHalf(utf8, TableOf(WritingCodePage(utf8, page)));
}

// Lists characters once, in order of first appearance, malformed bytes included. Under Auto, "Яé"
// picks 1251 for its Cyrillic letter, so "é" is missing.
std::vector<std::string> CharactersMissing(std::string_view utf8, TCodePage page)
{
    const TUpperHalf& table = TableOf(WritingCodePage(utf8, page));
    std::vector<std::string> missing;
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        if (c.wellFormed && ByteOfCharacter(c.code, table))
            continue;
        if (std::find(missing.begin(), missing.end(), c.bytes) == missing.end())
            missing.emplace_back(c.bytes);
    }
    return missing;
}

// Under Auto the page is chosen twice, from the text and then from its bytes, and the two may
// differ. "É" becomes 0xC9 and returns intact, but "Éé" becomes 0xC9 0xE9, which reads as the
// Cyrillic "Йй".
bool ReadsBackAsWritten(std::string_view utf8, TCodePage page)
{
    return DecodeTagText(EncodeTagText(utf8, page), page) == utf8;
}

} // namespace pellucon
