// Windows-1251, the default tag code page, byte by byte; the UTF-8 validity
// check; and the rule that reads a file name for display.

#include "text/CodePage.h"
#include "text/NameDisplay.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

TEST(Cp1251, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = DecodeTagText(all, TCodePage::Cp1251);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(EncodeTagText(utf8, TCodePage::Cp1251), all);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(EncodeTagText(DecodeTagText(one, TCodePage::Cp1251), TCodePage::Cp1251), one) << b;
    }
}

TEST(Cp1251, DecodesToTheRightCharacters)
{
    const struct {
        std::string bytes, utf8;
    } cases[] = {
        {"Abc 1", "Abc 1"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\x80\x81\x8A\x8F\x90\x9F", "ЂЃЉЏђџ"},
        {"\x82\x84\x85\x88\x89\x96\x97\x99", "‚„…€‰–—™"},
        {"\x98", "\xC2\x98"}, // the one unassigned byte keeps its own code point
        {"\xA0\xA5\xB4\xB9\xAB\xBB", "\u00A0Ґґ№«»"},
        {"\xAA\xAF\xB2\xB3\xBA\xBF", "ЄЇІієї"},
        {"\0x"s, "\0x"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTagText(c.bytes, TCodePage::Cp1251), c.utf8);
        EXPECT_EQ(EncodeTagText(c.utf8, TCodePage::Cp1251), c.bytes);
    }
}

TEST(Cp1251, CharactersItLacksBecomeQuestionMarks)
{
    const struct {
        std::string utf8, bytes;
    } cases[] = {
        {"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"ä中", "??"},
        {"a😀b", "a?b"},       // one character, one "?"
        {"\xC2\x81", "?"},     // a control character other than U+0098
        {"\xFF", "?"},         // bytes that are no UTF-8
        {"\xC0\x80", "??"},    // overlong NUL
        {"\xED\xA0\x80", "???"}, // surrogate
        {"x\xD0", "x?"},       // cut character
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeTagText(c.utf8, TCodePage::Cp1251), c.bytes) << c.utf8;
}

TEST(Utf8, Validity)
{
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"Ёлка €😀", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x9F\xBF", false},     // overlong
        {"\xED\xBF\xBF", false},     // surrogate
        {"\x80", false},
        {"\xD0", false},
        {"\xC5\xEB\xEA\xE0", false}, // Windows-1251 "Елка"
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(DecodedName, Utf8ElseWindows1251)
{
    EXPECT_EQ(DecodedName("Ёлка.mp3", TCodePage::Cp1251), "Ёлка.mp3");
    EXPECT_EQ(DecodedName("plain.vqf", TCodePage::Cp1251), "plain.vqf");
    EXPECT_EQ(DecodedName("\xC5\xEB\xEA\xE0.mp3", TCodePage::Cp1251), "Елка.mp3");
    EXPECT_EQ(DecodedName("", TCodePage::Cp1251), "");
}

} // namespace
} // namespace pellucon
