// What a typed text would be stored as: characters the code page lacks, and
// what a 30-byte field cuts off (counted in stored bytes, not UTF-8 bytes).

#include "tags/FieldCheck.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

// One typed text and the result it must give. capacity counts stored bytes, and 0 means no limit;
// kept and dropped are UTF-8 again and together make up text.
struct CheckCase {
    const char* what;
    std::string text;
    std::size_t capacity;
    std::vector<std::string> missing;
    bool cut;
    std::string kept;
    std::string dropped;
};

TEST(CheckFieldText, Cases)
{
    // In Windows-1251 each of these characters takes one byte, so the text fills a 30-byte field
    // exactly, while a count of UTF-8 bytes would cut it.
    const std::string cyrillic30 = "Щукаёжик Щукаёжик Щукаёжик Щук";  // 30 letters, 58 UTF-8 bytes
    const std::vector<CheckCase> cases = {
        {"plain text fits", "Hey you", 30, {}, false, "Hey you", ""},
        {"30 Cyrillic letters fit 30 bytes", cyrillic30, 30, {}, false, cyrillic30, ""},
        {"31st byte is cut", std::string(30, 'a') + "bc", 30, {}, true, std::string(30, 'a'), "bc"},
        {"Cyrillic past 30", cyrillic30 + "ёж", 30, {}, true, cyrillic30, "ёж"},
        {"lacking characters listed once", "☃ snow ☃ €™ 日", 0, {"☃", "日"}, false, "☃ snow ☃ €™ 日", ""},
        {"a typed question mark is no loss", "Why?", 30, {}, false, "Why?", ""},
        {"no width limit", std::string(300, 'x'), 0, {}, false, std::string(300, 'x'), ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TFieldCheck check = CheckFieldText(c.text, c.capacity, TCodePage::Cp1251);
        EXPECT_EQ(check.missing, c.missing);
        EXPECT_EQ(check.cut, c.cut);
        EXPECT_EQ(check.kept, c.kept);
        EXPECT_EQ(check.dropped, c.dropped);
        // Either loss alone marks a text: "bc" past byte 30 through cut, the snowman through
        // missing.
        EXPECT_EQ(check.marked(), c.cut || !c.missing.empty());
    }
}

TEST(CheckFieldText, TheCodePageDecidesWhatIsLacking)
{
    EXPECT_EQ(CheckFieldText("Café Щука", 0, TCodePage::Cp1251).missing, std::vector<std::string>{"é"});
    EXPECT_EQ(CheckFieldText("Café Щука", 0, TCodePage::Cp1252).missing,
              (std::vector<std::string>{"Щ", "у", "к", "а"}));
}

TEST(CheckFieldText, UnderAutoThePageOfTheLettersAndWhatReadsBackOtherwise)
{
    // misread is what a reader gets who must guess the page from the stored bytes, and is empty
    // when the guess gives the typed text. In "Lei в bella" the one Cyrillic letter is stored as
    // 0xE2, which reads as "â" among Latin letters. "Lei в bella, more than thirty " is exactly 30
    // bytes, so the limit drops "Щука", the word that makes the unlimited text read as Cyrillic.
    const struct {
        const char* text;
        std::size_t capacity;
        TCodePage page;
        std::vector<std::string> missing;
        std::string misread;
    } cases[] = {
        {"Щука", 30, TCodePage::Cp1251, {}, ""},
        {"Café", 30, TCodePage::Cp1252, {}, ""},
        {"Café Щука", 30, TCodePage::Cp1251, {"é"}, ""},
        {"À", 30, TCodePage::Cp1252, {}, "А"},                    // 0xC0 reads as Cyrillic
        {"Lei в bella", 30, TCodePage::Cp1251, {}, "Lei â bella"},
        // Read as they are stored: the 30 bytes kept, not the whole text.
        {"Щука Lei в bella and a long tail", 30, TCodePage::Cp1251, {}, ""},
        {"Lei в bella, more than thirty Щука", 30, TCodePage::Cp1251, {}, "Lei â bella, more than thirty "},
        {"Lei в bella, more than thirty Щука", 0, TCodePage::Cp1251, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TFieldCheck check = CheckFieldText(c.text, c.capacity, TCodePage::Auto);
        EXPECT_EQ(check.page, c.page);
        EXPECT_EQ(check.missing, c.missing);
        EXPECT_EQ(check.misread, c.misread);
        EXPECT_EQ(check.marked(), check.cut || !c.missing.empty() || !c.misread.empty());
    }
    // With a page named there is no guess, so the "À" that is misread under Auto gives no
    // misreading here.
    EXPECT_EQ(CheckFieldText("À", 30, TCodePage::Cp1252).misread, "");
}

} // namespace
} // namespace pellucon
