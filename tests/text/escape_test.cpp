// The escapes of the text layer: control characters in messages for a
// terminal or a dialog, the HTML entities of a page, and how a name is shown.

#include "text/ControlEscape.h"
#include "text/HtmlEscape.h"
#include "text/NameDisplay.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

TEST(EscapeControls, Cases)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain Ёлка é 😀", "plain Ёлка é 😀"},
        {"bad\x1B[31mred", "bad\\x1B[31mred"},
        {"a\tb\nc\rd\0e"s, "a\\x09b\\x0Ac\\x0Dd\\x00e"},
        {"\x7F", "\\x7F"},
        {"\xC2\x9B" "1m", "\\u009B1m"},  // the one-character CSI of C1
        {"\xC2\xA0", "\xC2\xA0"},        // U+00A0 is no control
        {"\xFF\xE9t\xE9", "\\xFF\\xE9t\\xE9"},  // bytes that start no character
        {"\\x1B", "\\x1B"},              // escaping twice changes nothing
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
        EXPECT_EQ(EscapeControls(c.shown), c.shown);
    }
}

TEST(ShownName, Utf8AsItIsElseTheCodePageThenControlsEscaped)
{
    const struct {
        std::string name;
        TCodePage page;
        std::string decoded, shown;
    } cases[] = {
        {"Ёлка.mp3", TCodePage::Cp1252, "Ёлка.mp3", "Ёлка.mp3"},  // UTF-8 never re-read
        {"Caf\xE9.mp3", TCodePage::Cp1251, "Cafй.mp3", "Cafй.mp3"},
        {"Caf\xE9.mp3", TCodePage::Cp1252, "Café.mp3", "Café.mp3"},
        {"\x81\x8D.vqf", TCodePage::Cp1252, "\u0081\u008D.vqf", "\\u0081\\u008D.vqf"},  // unassigned in 1252
        {"bad\x1B[31mred.vqf", TCodePage::Cp1251, "bad\x1B[31mred.vqf", "bad\\x1B[31mred.vqf"},
        {"/m/\xE9\n.mp3", TCodePage::Cp1252, "/m/é\n.mp3", "/m/é\\x0A.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(DecodedName(c.name, c.page), c.decoded);
        EXPECT_EQ(ShownName(c.name, c.page), c.shown);
        std::string scratch;
        const std::string_view utf8 = NameAsUtf8(c.name, c.page, scratch);
        EXPECT_EQ(utf8, c.decoded);
        // A name that is UTF-8 already is answered in place, without a copy.
        EXPECT_EQ(utf8.data() == c.name.data(), c.name == c.decoded);
    }
}

struct TStringSink {
    std::string text;
    int pieces = 0;
    void Put(std::string_view piece)
    {
        text.append(piece);
        ++pieces;
    }
};

TEST(HtmlEscape, TheFiveCharactersOfMarkupOnly)
{
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"a & b", "a &amp; b"},
        {"<script>\"x\"='y'</script>", "&lt;script&gt;&quot;x&quot;=&#39;y&#39;&lt;/script&gt;"},
        {"Ёлка € 100% #1 \x01\xFF", "Ёлка € 100% #1 \x01\xFF"},
        // Past the sixteen bytes that are looked at in one step.
        {std::string(40, 'x') + "&" + std::string(20, 'y') + "<", std::string(40, 'x') + "&amp;" + std::string(20, 'y') + "&lt;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        TStringSink sink;
        PutHtmlEscaped(sink, c.text);
        EXPECT_EQ(sink.text, c.escaped) << c.text;
    }
    // A text without markup goes out in one piece.
    TStringSink plain;
    PutHtmlEscaped(plain, std::string(100, 'p'));
    EXPECT_EQ(plain.pieces, 1);
}

} // namespace
} // namespace pellucon
