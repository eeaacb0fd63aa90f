// Each program's manual page against its option table: the page's OPTIONS
// section describes every option of the table and no other, and no other
// part of the page names a long option the program does not have.

#include "pellucon-list/CommandLine.h"
#include "pellucon-tag/TagCommandLine.h"
#include "pellucon/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// The option words of a line: "-h", "--no-sort", not the hyphens of words
// such as "UTF-8" or "pellucon-list".
std::set<std::string> OptionWords(const std::string& line, const std::regex& pattern)
{
    std::set<std::string> words;
    for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it)
        words.insert((*it)[2].str());
    return words;
}

const std::regex kAnyOption(R"((^|[\s"(\[])(--?[A-Za-z][A-Za-z0-9-]*))");
const std::regex kLongOption(R"((^|[\s"(\[])(--[A-Za-z][A-Za-z0-9-]*))");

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
            described.merge(OptionWords(line, kAnyOption));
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
        for (const std::string& option : OptionWords(PageText(p.program), kLongOption))
            EXPECT_TRUE(table.count(option)) << option << " is named on the page but is no option";
    }
}

} // namespace
} // namespace pellucon
