/*
 * Checks how a command line is split into words by shell-like quoting, with nothing expanded or
 * run, and that an unfinished line gives no result at all.
 */
#include "platform/CommandWords.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitLikeAShellWithoutExpanding)
{
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"xdg-open", {"xdg-open"}},
        {"  mpv \t --no-video\n", {"mpv", "--no-video"}},
        {"\"/opt/My Player/play\" --enqueue", {"/opt/My Player/play", "--enqueue"}},
        {"'/opt/My Player/play'", {"/opt/My Player/play"}},
        {"/opt/My\\ Player/play", {"/opt/My Player/play"}},
        {"a'b c'\"d e\"f", {"ab cd ef"}},
        {"'' \"\" x", {"", "", "x"}},
        {"'a\\b' \"a\\b\" \"\\$\\\"\\\\\\`\"", {"a\\b", "a\\b", "$\"\\`"}},
        {"'it'\\''s'", {"it's"}},
        {"a\\\nb c", {"ab", "c"}},
        {"$(touch x) `id` ~ * a;b |c &d >e", {"$(touch", "x)", "`id`", "~", "*", "a;b", "|c", "&d", ">e"}},
        {"", {}},
        {" \t\n", {}},
    };
    for (const auto& c : cases) {
        const auto words = SplitCommandWords(c.line);
        // A blank line still succeeds, with an empty list.
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(CommandWords, OpenQuotesAndATrailingBackslashAreRefused)
{
    // In the third line the last quote is escaped, so the string stays open.
    for (const char* line : {"'abc", "\"abc", "a\"b\\\"", "abc\\"})
        EXPECT_FALSE(SplitCommandWords(line)) << line;
}

} // namespace
} // namespace pellucon
