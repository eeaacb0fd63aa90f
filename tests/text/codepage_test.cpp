// The tag code pages (Windows-1251 and Windows-1252) and the DOS code pages
// of the text list (866 beside 1251, 437 beside 1252).

#include "text/CodePage.h"
#include "text/DosCodePage.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

// Decoding must give each of the 256 bytes a character of its own, including bytes the page leaves
// unassigned; two bytes sharing one character could not both come back.
TEST(CodePage, EveryByteRoundTripsInBothPages)
{
    // The string begins with a NUL byte, so the text functions have to go by its length and not
    // stop at a terminator.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    for (TCodePage page : {TCodePage::Cp1251, TCodePage::Cp1252}) {
        SCOPED_TRACE(CodePageName(page));
        const std::string utf8 = DecodeTagText(all, page);
        EXPECT_EQ(EncodeTagText(utf8, page), all);
        // The check for missing characters has to agree with the encoder: whatever a page decodes
        // to, it can also store.
        EXPECT_TRUE(CharactersMissing(utf8, page).empty());
    }
}

TEST(CodePage, SameBytesReadByEachPage)
{
    const struct {
        std::string bytes, cp1251, cp1252;
    } cases[] = {
        {"Caf\xE9 M\xFCller", "Cafй Mьller", "Café Müller"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет", "Ïðèâåò"},
        {"\x80\x8A\x8C\x9A\x9C\x9F", "ЂЉЊљњџ", "€ŠŒšœŸ"},
        {"\x81\x8D\x8F\x90\x9D", "ЃЌЏђќ", "\u0081\u008D\u008F\u0090\u009D"},  // unassigned in 1252
        {"\xA0\xA9\xFF", "\u00A0©я", "\u00A0©ÿ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTagText(c.bytes, TCodePage::Cp1251), c.cp1251);
        EXPECT_EQ(DecodeTagText(c.bytes, TCodePage::Cp1252), c.cp1252);
        EXPECT_EQ(EncodeTagText(c.cp1252, TCodePage::Cp1252), c.bytes);
    }
}

// Each occurrence that cannot be stored costs one question mark, but the list names a character
// once, in order of first appearance: "Café Ω Ω" in 1251 has three marks and two entries. A
// four-byte character still gives one mark, a stray byte is listed as itself, and a real question
// mark is not reported.
TEST(CodePage, MissingCharactersAreNamedOnceAndStoredAsQuestionMarks)
{
    const struct {
        TCodePage page;
        std::string utf8, bytes;
        std::vector<std::string> missing;
    } cases[] = {
        {TCodePage::Cp1252, "Привет", "??????", {"П", "р", "и", "в", "е", "т"}},
        {TCodePage::Cp1252, "Ça va? ÿ", "\xC7" "a va? \xFF", {}},
        {TCodePage::Cp1251, "Café Ω Ω", "Caf? ? ?", {"é", "Ω"}},
        {TCodePage::Cp1252, "a😀b\xFF", "a?b?", {"😀", "\xFF"}},
        {TCodePage::Cp1251, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(EncodeTagText(c.utf8, c.page), c.bytes);
        EXPECT_EQ(CharactersMissing(c.utf8, c.page), c.missing);
    }
}

TEST(CodePage, Cp437OfTheWesternTextList)
{
    const struct {
        std::string utf8, bytes;
    } cases[] = {
        {"Café Müller", "Caf\x82 M\x81ller"},
        {"ÇüéâäàåçêëèïîìÄÅ", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"},
        {"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"},
        {"áíóúñÑªº¿⌐¬½¼¡«»", "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"},
        {"░▒▓│═╤█", "\xB0\xB1\xB2\xB3\xCD\xD1\xDB"},
        {"αßΓπΣσµτ≡±≥≤÷≈°\u00A0", "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xF0\xF1\xF2\xF3\xF6\xF7\xF8\xFF"},
        {"€ Привет ©", "? ?????? ?"},  // 437 lacks them
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp437(c.utf8), c.bytes) << c.utf8;
}

// Bytes 0xC0 to 0xEF go down by 0x40 and 0xF0 to 0xFF by 0x10, because page 866 keeps its
// box-drawing characters between the two runs of letters. The pairs stand at the edges: 0xEF gives
// 0xAF, but 0xF0 gives 0xE0.
TEST(DosCodePage, DosCyrillicMovesOnlyTheLettersAboveBF)
{
    const std::pair<int, int> cases[] = {
        {0x00, 0x00}, {0x41, 0x41}, {0x7F, 0x7F}, {0x80, 0x80}, {0xA8, 0xA8}, {0xB8, 0xB8}, {0xBF, 0xBF},
        {0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF},
    };
    // Building a one-byte string by count keeps the 0x00 case from becoming an empty string.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DosCyrillic(std::string(1, static_cast<char>(in))), std::string(1, static_cast<char>(out)))
            << std::hex << in;
    // One word crosses both shifts: 0xCF becomes 0x8F, while the next byte 0xF0 becomes 0xE0.
    EXPECT_EQ(DosCyrillic("\xCF\xF0\xE8\xE2\xE5\xF2"), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST(CodePage, Numbers)
{
    EXPECT_EQ(CodePageFromNumber(1251), TCodePage::Cp1251);
    EXPECT_EQ(CodePageFromNumber(1252), TCodePage::Cp1252);
    // The DOS pages 866 and 437 are refused as tag pages, and so are a negative number and one
    // that merely begins with 1251.
    for (long other : {0L, 866L, 437L, -1251L, 12510L})
        EXPECT_EQ(CodePageFromNumber(other), std::nullopt) << other;
    EXPECT_EQ(CodePageNumber(TCodePage::Cp1252), 1252);
    EXPECT_EQ(CodePageNumber(kDefaultCodePage), 1251);
    // A command line gives the number as text, exactly.
    EXPECT_EQ(CodePageFromText("1251"), TCodePage::Cp1251);
    EXPECT_EQ(CodePageFromText("1252"), TCodePage::Cp1252);
    // A lenient number parser would accept the leading zero, the plus sign and the trailing space;
    // here they give no page.
    for (const char* other : {"", "866", "01251", "+1252", "1252 ", "cp1252", "Windows-1252"})
        EXPECT_EQ(CodePageFromText(other), std::nullopt) << other;
}

} // namespace
} // namespace pellucon
