#include "text/CodePage.h"

#include "text/CodePageTables.h"
#include "text/Utf8.h"

#include <algorithm>

namespace pellucon {

namespace {

const TUpperHalf& TableOf(TCodePage page) { return page == TCodePage::Cp1252 ? kCp1252 : kCp1251; }

} // namespace

std::optional<TCodePage> CodePageFromNumber(long number)
{
    for (const TCodePage page : kCodePages)
        if (number == CodePageNumber(page))
            return page;
    return std::nullopt;
}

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
        words.emplace_back(std::to_string(CodePageNumber(page)), page);
    return words;
}

int CodePageNumber(TCodePage page) { return page == TCodePage::Cp1252 ? 1252 : 1251; }

const char* CodePageName(TCodePage page) { return page == TCodePage::Cp1252 ? "Windows-1252" : "Windows-1251"; }

const char* CodePageScript(TCodePage page) { return page == TCodePage::Cp1252 ? "Western" : "Cyrillic"; }

std::string DecodeTagText(std::string_view bytes, TCodePage page) { return DecodeUpperHalf(bytes, TableOf(page)); }

std::string EncodeTagText(std::string_view utf8, TCodePage page) { return EncodeUpperHalf(utf8, TableOf(page)); }

std::vector<std::string> CharactersMissing(std::string_view utf8, TCodePage page)
{
    const TUpperHalf& table = TableOf(page);
    std::vector<std::string> missing;
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        if (c.wellFormed && ByteOfCharacter(c.code, table))
            continue;
        if (std::find(missing.begin(), missing.end(), c.bytes) == missing.end())
            missing.emplace_back(c.bytes);
    }
    return missing;
}

} // namespace pellucon
