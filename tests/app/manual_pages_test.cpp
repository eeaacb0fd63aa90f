// Each program's manual page against its option table: the page's OPTIONS
// section describes every option of the table and no other, and no other
// part of the page names a long option the program does not have.

#include "pellucon-list/CommandLine.h"
#include "pellucon-tag/TagCommandLine.h"
#include "pellucon/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {
namespace {

// The page source with roff's "\-" as the plain hyphen it prints.
std::string PageText(const std::string& program)
{
    const std::string path = std::string(PELLUCON_MAN_DIR) + "/" + program + ".1.in";
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
        page.erase(at, 1);
    return page;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '-'; }

// The option words of a text: "-h", "--no-sort" (long ones alone when
// `longOnly`), each at the start of a word or after a quote or bracket; not
// the hyphens inside words such as "UTF-8" or "pellucon-list".
std::set<std::string> OptionWords(const std::string& text, bool longOnly)
{
    std::set<std::string> words;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool starts = at == 0 || std::string_view(" \t\n\"([").find(text[at - 1]) != std::string_view::npos;
        const std::size_t dashes = text.compare(at, 2, "--") == 0 ? 2 : text[at] == '-' ? 1 : 0;
        if (!starts || dashes == 0 || (longOnly && dashes == 1) || at + dashes >= text.size()
            || !IsLetter(text[at + dashes]))
            continue;
        std::size_t end = at + dashes;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        words.insert(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The options the OPTIONS section describes: those of the tag lines that
// follow .TP and .TQ.
std::set<std::string> DescribedOptions(const std::string& page)
{
    std::set<std::string> described;
    std::istringstream lines(page);
    bool inOptions = false;
    bool tagLine = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions)
            continue;
        if (tagLine) {
            described.merge(OptionWords(line, false));
            tagLine = false;
        }
        tagLine = line == ".TP" || line == ".TQ";
    }
    return described;
}

struct ProgramCase {
    std::string program;
    std::vector<std::string> options;  // every name in its table
};

std::vector<ProgramCase> Programs()
{
    return {{"pellucon-list", OptionNames(ListOptions())},
            {"pellucon-tag", OptionNames(TagOptions())},
            {"pellucon", OptionNames(WindowOptions())}};
}

TEST(ManualPages, OptionsSectionDescribesTheTableExactly)
{
    for (const ProgramCase& p : Programs()) {
        SCOPED_TRACE(p.program);
        const std::set<std::string> table(p.options.begin(), p.options.end());
        ASSERT_EQ(table.size(), p.options.size()) << "a name stands twice in the table";
        EXPECT_EQ(DescribedOptions(PageText(p.program)), table);
    }
}

TEST(ManualPages, NoLongOptionTheProgramLacks)
{
    for (const ProgramCase& p : Programs()) {
        SCOPED_TRACE(p.program);
        const std::set<std::string> table(p.options.begin(), p.options.end());
        for (const std::string& option : OptionWords(PageText(p.program), true))
            EXPECT_TRUE(table.count(option)) << option << " is named on the page but is no option";
    }
}

} // namespace
} // namespace pellucon
