// The code page "auto": each 8-bit text read in Windows-1251 when it reads as
// Cyrillic, in 1252 otherwise; a typed text written in the page of its
// letters.

#include "text/CodePage.h"
#include "text/DosCodePage.h"
#include "text/NameDisplay.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

constexpr TCodePage k1251 = TCodePage::Cp1251;
constexpr TCodePage k1252 = TCodePage::Cp1252;

// Texts as a tag holds them: the bytes of `text` in the page it was written in.
struct TReadCase {
    const char* text;
    TCodePage written;
};

TEST(AutoCodePage, ReadsEachTextInThePageItWasWrittenIn)
{
    const TReadCase cases[] = {
        {"Кино", k1251},
        {"Мумий Тролль", k1251},
        {"Luciano Pavarotti - Вернись в Сорренто", k1251},
        {"DJ Грув", k1251},
        {"Чиж & Co", k1251},             // Ч is "×" in 1252
        {"Ёлка", k1251},                 // Ё is 0xA8, "¨" in 1252
        {"Kино", k1251},                 // a Latin K typed into a Cyrillic word
        {"Симфония № 5", k1251},
        {"Café", k1252},
        {"Motörhead", k1252},
        {"Ça plane pour moi", k1252},
        {"Coração", k1252},              // two accented letters side by side
        {"Œuvre", k1252},
        {"Lei è bella", k1252},          // a lone letter among Latin words
        {"Voyage à Paris", k1252},
        {"Nirvana - Smells Like Teen Spirit", k1252},
        // One or two letters.
        {"Я", k1251},
        {"в", k1251},
        {"Ты", k1251},
        {"Ёж", k1251},
        {"№", k1251},
        {"5€", k1251},                   // 0x88 in 1251
        {"5€", k1252},                   // 0x80 in 1252, Ђ in 1251
        {"é", k1252},                    // й never stands alone
        {"Ü", k1252},                    // nor does Ь
        {"Où", k1252},
        {"Ça", k1252},
        {"£", k1252},                    // Ј in 1251
        {"½", k1252},
        {"2×3", k1252},
    };
    for (const TReadCase& c : cases) {
        const std::string bytes = EncodeTagText(c.text, c.written);
        SCOPED_TRACE(std::string(c.text) + " in " + CodePageName(c.written));
        ASSERT_EQ(DecodeTagText(bytes, c.written), c.text);  // the case itself is sound
        EXPECT_EQ(DecodeTagText(bytes, TCodePage::Auto), c.text);
        EXPECT_EQ(ReadingCodePage(bytes, TCodePage::Auto), c.written);
    }
}

// Where the two pages give one or two letters the same bytes, one reading
// must win: a lone А..я reads as a Cyrillic word, a lone accented letter
// among Latin words as Western.
TEST(AutoCodePage, ShortTextsThatBothPagesReadAsLetters)
{
    const struct {
        std::string bytes;
        const char* read;
    } cases[] = {
        {"\xC0", "А"},            // also "À" of 1252
        {"\xC9", "É"},            // also "Й", which never stands alone
        {"\xDF", "Я"},            // also "ß"
        {"\xE0", "а"},            // also "à"
        {"\xF2\xFB", "ты"},       // also "òû"
        {"\xEA\xE8", "ки"},       // also "êè"
        {"DJ \xDF", "DJ ß"},      // also "DJ Я"
        {"\xFC", "ü"},            // also "ь"
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTagText(c.bytes, TCodePage::Auto), c.read) << c.read;
}

TEST(AutoCodePage, WritesCyrillicIn1251WesternIn1252AndRefusesBoth)
{
    const struct {
        const char* text;
        TCodePage page;
        std::string bytes;
        std::vector<std::string> missing;
    } cases[] = {
        {"Кино", k1251, "\xCA\xE8\xED\xEE", {}},
        {"DJ Грув", k1251, "DJ \xC3\xF0\xF3\xE2", {}},
        {"Café", k1252, "Caf\xE9", {}},
        {"Motörhead", k1252, "Mot\xF6rhead", {}},
        {"Plain ASCII", k1251, "Plain ASCII", {}},
        {"№ 5", k1251, "\xB9 5", {}},            // a sign only 1251 has
        {"x²", k1252, "x\xB2", {}},              // a sign only 1252 has
        {"Кино Café", k1251, "\xCA\xE8\xED\xEE Caf?", {"é"}},
        {"Café Кино Ω", k1251, "Caf? \xCA\xE8\xED\xEE ?", {"é", "Ω"}},
        {"Ça, Ω", k1252, "\xC7" "a, ?", {"Ω"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WritingCodePage(c.text, TCodePage::Auto), c.page);
        EXPECT_EQ(EncodeTagText(c.text, TCodePage::Auto), c.bytes);
        EXPECT_EQ(CharactersMissing(c.text, TCodePage::Auto), c.missing);
        EXPECT_EQ(ReadsBackAsWritten(c.text, TCodePage::Auto), c.missing.empty());
    }
    // A page chosen by hand is kept whatever the text.
    EXPECT_EQ(WritingCodePage("Кино", k1252), k1252);
    EXPECT_EQ(ReadingCodePage("\xCA\xE8\xED\xEE", k1252), k1252);
}

TEST(AutoCodePage, ShortTextsThatCannotComeBackAsTyped)
{
    // "x¹" reads back as "x№": 0xB9 is taken for the sign of 1251.
    for (const char* text : {"À", "ß", "Lei в bella", "Kот", "x¹"}) {
        EXPECT_TRUE(CharactersMissing(text, TCodePage::Auto).empty()) << text;
        EXPECT_FALSE(ReadsBackAsWritten(text, TCodePage::Auto)) << text;
    }
    for (const char* text : {"À", "Lei в bella"})
        EXPECT_TRUE(ReadsBackAsWritten(text, WritingCodePage(text, TCodePage::Auto))) << text;
}

// Whatever a tag holds, the text auto reads from it can be written back
// whole and reads back the same: a field the user leaves alone, or edits
// elsewhere, never changes its text by a save.
TEST(AutoCodePage, EveryTextReadWritesBackAndReadsTheSame)
{
    std::vector<std::string> texts;
    for (int a = 0x80; a < 0x100; ++a) {
        const char ca = static_cast<char>(a);
        texts.push_back(std::string(1, ca));
        for (const char* around : {"x", "xy", " "})
            texts.push_back(std::string(around) + ca);
        for (int b = 0; b < 0x100; ++b)
            texts.push_back({ca, static_cast<char>(b)});
    }
    for (const std::string& bytes : texts) {
        const std::string read = DecodeTagText(bytes, TCodePage::Auto);
        ASSERT_TRUE(CharactersMissing(read, TCodePage::Auto).empty()) << read;
        ASSERT_TRUE(ReadsBackAsWritten(read, TCodePage::Auto)) << read;
    }
}

// A path is read name by name: its folders and files may come from systems
// of either page, and a name that is UTF-8 stays as it is beside them.
TEST(AutoCodePage, NamesThatAreNoUtf8AreReadOneByOne)
{
    const struct {
        std::string path;
        const char* shown;
    } cases[] = {
        {"/music/\xCA\xE8\xED\xEE/Caf\xE9.mp3", "/music/Кино/Café.mp3"},
        {"Мумий/\xD2\xF0\xEE\xEB\xEB\xFC", "Мумий/Тролль"},
        {"Caf\xC3\xA9/M\xFCller/", "Café/Müller/"},
        {"/", "/"},
        {"\x1B[2J\xCA\xE8\xED\xEE", "\\x1B[2JКино"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownName(c.path, TCodePage::Auto), c.shown) << c.shown;
    // A single page reads the whole path, as it always has.
    EXPECT_EQ(DecodedName("Caf\xC3\xA9/M\xFCller", TCodePage::Cp1251), "CafГ©/Mьller");
}

// One text list is one DOS code page: under auto, 866, as beside 1251.
TEST(AutoCodePage, TextListInCodePage866)
{
    EXPECT_EQ(Utf8ToDosCodePage("Кино Café", TCodePage::Auto), "\x8A\xA8\xAD\xAE Caf?");
}

TEST(AutoCodePage, NamedLikeAPage)
{
    EXPECT_EQ(CodePageFromText("auto"), TCodePage::Auto);
    for (const char* other : {"Auto", "AUTO", "auto ", "0"})
        EXPECT_EQ(CodePageFromText(other), std::nullopt) << other;
    EXPECT_EQ(CodePageFromNumber(0), std::nullopt);
    EXPECT_EQ(CodePageWord(TCodePage::Auto), "auto");
    EXPECT_EQ(CodePageWord(TCodePage::Cp1252), "1252");
    const std::vector<std::pair<std::string, TCodePage>> words = {{"1251", k1251}, {"1252", k1252},
                                                                  {"auto", TCodePage::Auto}};
    EXPECT_EQ(CodePageWords(), words);
}

} // namespace
} // namespace pellucon
