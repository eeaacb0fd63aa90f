#include "text/AutoCodePage.h"

#include "text/CodePageTables.h"
#include "text/Utf8.h"

#include <algorithm>
#include <optional>

namespace pellucon {

namespace {

bool IsAsciiLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool IsCyrillic(char32_t cp) { return cp >= 0x0400 && cp <= 0x04FF; }

// A byte above 0x7F that 1251 reads as a Cyrillic letter; every letter 1252
// has up there is such a byte too.
bool IsHighLetter(unsigned char b) { return b >= 0x80 && IsCyrillic(kCp1251[b - 0x80u]); }

// А..я, which 1252 reads as letters as well (À..ÿ), leaving out Ч and ч,
// which 1252 reads as "×" and "÷".
bool IsSharedLetter(unsigned char b) { return b >= 0xC0 && b != 0xD7 && b != 0xF7; }

// Й, Ъ, Ы, Ь, й, ъ, ы, ь: Cyrillic letters that never stand alone as a word.
bool NeverAlone(unsigned char b)
{
    switch (b) {
    case 0xC9: case 0xDA: case 0xDB: case 0xDC:
    case 0xE9: case 0xFA: case 0xFB: case 0xFC:
        return true;
    default:
        return false;
    }
}

// The evidence a text gives, counted over its words.
struct TEvidence {
    int cyrillic = 0;      // high letters in Cyrillic-shaped words
    int western = 0;       // high letters in Western-shaped words
    int cyrillicSigns = 0; // "€" and "№" of 1251
    int westernSigns = 0;  // "˜" of 1252
    int latinWords = 0;    // words of ASCII letters alone
    int loneCyrillic = 0;  // a letter alone that reads as a Cyrillic word
    int loneWestern = 0;   // a letter alone that reads as a 1252 letter or symbol
};

struct TWord {
    int ascii = 0;
    int high = 0;
    int run = 0;         // high letters side by side, so far
    int longestRun = 0;
    bool shared = false; // holds one of А..я
    unsigned char first = 0;
};

void Count(const TWord& word, TEvidence& evidence)
{
    if (word.high == 0) {
        if (word.ascii > 0)
            ++evidence.latinWords;
    } else if (word.ascii > 0) {
        (word.longestRun >= 3 ? evidence.cyrillic : evidence.western) += word.high;
    } else if (word.high >= 2 && word.shared) {
        evidence.cyrillic += word.high;
    } else if (word.high == 1 && IsSharedLetter(word.first) && !NeverAlone(word.first)) {
        ++evidence.loneCyrillic;
    } else {
        ++evidence.loneWestern;
    }
}

TEvidence Weigh(std::string_view bytes)
{
    TEvidence evidence;
    TWord word;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (IsAsciiLetter(b)) {
            ++word.ascii;
            word.run = 0;
        } else if (IsHighLetter(b)) {
            if (word.ascii == 0 && word.high == 0)
                word.first = b;
            ++word.high;
            ++word.run;
            word.longestRun = std::max(word.longestRun, word.run);
            word.shared = word.shared || IsSharedLetter(b);
        } else {
            Count(word, evidence);
            word = {};
            if (b == 0x88 || b == 0xB9)
                ++evidence.cyrillicSigns;
            else if (b == 0x98)
                ++evidence.westernSigns;
        }
    }
    Count(word, evidence);
    return evidence;
}

// Which side a pair of counts takes; none for a tie.
std::optional<TCodePage> Larger(int cyrillic, int western)
{
    if (cyrillic == western)
        return std::nullopt;
    return cyrillic > western ? TCodePage::Cp1251 : TCodePage::Cp1252;
}

} // namespace

TCodePage AutoReadingPage(std::string_view bytes)
{
    const TEvidence e = Weigh(bytes);
    if (auto page = Larger(e.cyrillic, e.western))
        return *page;
    if (auto page = Larger(e.cyrillicSigns, e.westernSigns))
        return *page;
    if (e.latinWords > 0)
        return TCodePage::Cp1252;
    if (auto page = Larger(e.loneCyrillic, e.loneWestern))
        return *page;
    return TCodePage::Cp1251;
}

TCodePage AutoWritingPage(std::string_view utf8)
{
    bool westernOnly = false;
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        if (!c.wellFormed || c.code < 0x80)
            continue;
        const bool in1251 = ByteOfCharacter(c.code, kCp1251).has_value();
        if (in1251 && IsCyrillic(c.code))
            return TCodePage::Cp1251;
        westernOnly = westernOnly || (!in1251 && ByteOfCharacter(c.code, kCp1252).has_value());
    }
    return westernOnly ? TCodePage::Cp1252 : TCodePage::Cp1251;
}

} // namespace pellucon
