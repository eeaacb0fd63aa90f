// What a typed text would be stored as: characters the code page lacks, and
// what a 30-byte field cuts off (counted in stored bytes, not UTF-8 bytes).

#include "tags/FieldCheck.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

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
        EXPECT_EQ(check.marked(), c.cut || !c.missing.empty());
    }
}

TEST(CheckFieldText, TheCodePageDecidesWhatIsLacking)
{
    EXPECT_EQ(CheckFieldText("Café Щука", 0, TCodePage::Cp1251).missing, std::vector<std::string>{"é"});
    EXPECT_EQ(CheckFieldText("Café Щука", 0, TCodePage::Cp1252).missing,
              (std::vector<std::string>{"Щ", "у", "к", "а"}));
}

} // namespace
} // namespace pellucon
