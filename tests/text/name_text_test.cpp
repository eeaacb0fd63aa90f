/*
 * Checks three independent text conversions against tables of input and exact output: replacing
 * characters reserved in file names, raising ASCII letters to capitals, and spelling Russian
 * letters in Latin ones. Each changes a small fixed set of characters and must copy everything
 * else byte for byte, even when the input is not valid UTF-8.
 */
#include "text/NameText.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

// Each reserved character gives its own underscore, so the length stays the same and neighbours
// are not merged: "C:\" becomes "C__".
TEST(SanitizeFileName, ReplacesTheNineReservedCharactersOnly)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"AC/DC: Live?", "AC_DC_ Live_"},
        {"\"*/:<>?\\|", "_________"},
        {"C:\\Music\\a.mp3", "C__Music_a.mp3"},
        {"tab\there 'quoted' \x01\x1F", "tab\there 'quoted' \x01\x1F"},
        {"Ёлка — ёж «x»", "Ёлка — ёж «x»"},
        {"\x80\xFF\xBF", "\x80\xFF\xBF"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.in;
}

// The signs beside the letter ranges, ` and { around a to z, @ and [ around A to Z, catch a bound
// that is off by one.
TEST(UpCaseAscii, LettersAToZOnly)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"mp3", "MP3"},
        {"azAZ09`{@[", "AZAZ09`{@["},
        {"\xE0", "\xE0"},
        {"ёж ä", "ёж ä"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpCaseAscii(c.in), c.out) << c.in;
}

TEST(DecodeCyrillic, Words)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"Объект", "Ob'ekt"},
        {"щука", "shuka"},
        {"Щука", "Shuka"},
        {"ёж", "ezh"},
        {"Ёж", "Ёzh"}, // the capital IO stays as it is
        {"Жук Чай Шум Юла Яма", "Zhuk Chaj Shum Yula Yama"},
        {"Hello, world! 123", "Hello, world! 123"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCyrillic(c.in), c.out) << c.in;
}

// The mapping cannot be reversed: Ш and Щ both give "Sh", Е and Э both give "E", and both signs
// give an apostrophe.
TEST(DecodeCyrillic, WholeAlphabet)
{
    EXPECT_EQ(DecodeCyrillic("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
              "ABVGDEZhZIJKLMNOPRSTUFHCChShSh'Y'EYuYa");
    EXPECT_EQ(DecodeCyrillic("абвгдежзийклмнопрстуфхцчшщъыьэюя"),
              "abvgdezhzijklmnoprstufhcchshsh'y'eyuya");
}

// A broken byte is copied alone and reading resumes at the very next one, so 0xE0 does not swallow
// the whole А after it.
TEST(DecodeCyrillic, OtherCharactersAndBrokenBytesPassUnchanged)
{
    const struct {
        std::string in, out;
    } cases[] = {
        // Letters outside А..я and ё: Ѐ ѐ ђ ї Ґ, Latin, symbols.
        {"ЀѐђїҐ äß € №", "ЀѐђїҐ äß € №"},
        {"\xD0", "\xD0"},                 // a lead byte at the end
        {"\xD0" "A", "\xD0" "A"},         // a lead byte without continuation
        {"\xD1\xC0", "\xD1\xC0"},
        {"\xFF\xFE", "\xFF\xFE"},
        {"\xE0\xD0\x90", "\xE0" "A"},     // a stray byte, then a whole А
        {"\x90\xD0\x90\x90", "\x90" "A\x90"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCyrillic(c.in), c.out);
}

} // namespace
} // namespace pellucon
