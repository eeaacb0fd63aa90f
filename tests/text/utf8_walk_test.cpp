// The one walk over UTF-8: every byte covered once, a byte that starts no
// character a step of its own.

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellucon {
namespace {

struct TStep {
    std::string bytes;
    char32_t code;
    bool wellFormed;
    bool operator==(const TStep&) const = default;
};

std::vector<TStep> Walk(std::string_view text)
{
    std::vector<TStep> steps;
    for (const TUtf8Char& c : Utf8Chars(text))
        steps.push_back({std::string(c.bytes), c.code, c.wellFormed});
    return steps;
}

TEST(Utf8Chars, StepsOverCharactersAndStrayBytes)
{
    const struct {
        std::string text;
        std::vector<TStep> steps;
    } cases[] = {
        {"", {}},
        {"aЁ€😀", {{"a", U'a', true}, {"Ё", U'Ё', true}, {"€", U'€', true}, {"😀", U'😀', true}}},
        {"\xFF" "a", {{"\xFF", 0, false}, {"a", U'a', true}}},
        {"x\xD0", {{"x", U'x', true}, {"\xD0", 0, false}}},            // cut at the end
        {"\xE2\x82" "A", {{"\xE2", 0, false}, {"\x82", 0, false}, {"A", U'A', true}}},  // cut inside
        {"\xC0\x80", {{"\xC0", 0, false}, {"\x80", 0, false}}},        // overlong
        {"\xED\xA0\x80", {{"\xED", 0, false}, {"\xA0", 0, false}, {"\x80", 0, false}}},  // surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Walk(c.text), c.steps);
    }
}

TEST(Utf8Chars, StartsAtAnyOffset)
{
    const std::string text = "ab€c";
    Utf8Chars::iterator at(text, 2);
    EXPECT_EQ(at->bytes, "€");
    EXPECT_EQ(at.offset(), 2u);
    ++at;
    EXPECT_EQ(at->bytes, "c");
    ++at;
    EXPECT_TRUE(at == Utf8Chars(text).end());
}

} // namespace
} // namespace pellucon
