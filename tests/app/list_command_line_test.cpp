// pellucon-list's command line, parsed in the test's own process: a table of
// argument lists and the command or the usage error each gives.

#include "pellucon-list/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pellucon {
namespace {

using Args = std::vector<std::string>;

// Runs ParseCommandLine over argument lists it must accept and compares the result with an
// expected command. The cases give values as a separate argument and after "=", and place options
// on both sides of the folder.
TEST(ListCommandLine, OptionsBeforeAndAfterTheFolder)
{
    struct Case {
        Args args;
        // Each case states only its difference from a default TListCommand, so {"m"} with an empty
        // function checks that a bare folder changes nothing else. The help and version cases
        // without a folder clear the preset "m".
        std::function<void(TListCommand&)> expect;  // changes to the empty command with FOLDER "m"
    };
    const std::vector<Case> cases = {
        {{"m"}, [](TListCommand&) {}},
        {{"--format", "text", "m"}, [](TListCommand& c) { c.format = TListFormat::Text; }},
        {{"m", "--format=html"}, [](TListCommand& c) { c.format = TListFormat::Html; }},
        {{"--mask", "mp3", "m"}, [](TListCommand& c) { c.mask = TScanMask::Mp3; }},
        {{"--mask=vqf", "m"}, [](TListCommand& c) { c.mask = TScanMask::Vqf; }},
        {{"m", "--mask", "both"}, [](TListCommand& c) { c.mask = TScanMask::Both; }},
        {{"--no-sort", "--sort", "m"}, [](TListCommand& c) { c.sort = true; }},  // the last one counts
        {{"--no-headers", "--fullname", "m"},
         [](TListCommand& c) { c.headers = false; c.fullname = true; }},
        {{"--headers", "--no-fullname", "m"},
         [](TListCommand& c) { c.headers = true; c.fullname = false; }},
        {{"--output", "out", "m"}, [](TListCommand& c) { c.output = "out"; }},
        {{"--output=/tmp/x", "m"}, [](TListCommand& c) { c.output = "/tmp/x"; }},
        {{"--codepage", "1252", "m"}, [](TListCommand& c) { c.codePage = TCodePage::Cp1252; }},
        {{"--codepage=auto", "m"}, [](TListCommand& c) { c.codePage = TCodePage::Auto; }},
        {{"--quiet", "--keep-going", "m"}, [](TListCommand& c) { c.quiet = c.keepGoing = true; }},
        {{"--jobs", "1", "m"}, [](TListCommand& c) { c.jobs = 1; }},
        {{"m", "--jobs=64"}, [](TListCommand& c) { c.jobs = 64; }},
        {{"--", "--format"}, [](TListCommand& c) { c.folder = "--format"; }},  // after "--": a folder
        {{"-"}, [](TListCommand& c) { c.folder = "-"; }},
        {{"--help"}, [](TListCommand& c) { c.help = true; c.folder.clear(); }},
        {{"-h", "m"}, [](TListCommand& c) { c.help = true; }},
        {{"--version"}, [](TListCommand& c) { c.version = true; c.folder.clear(); }},
    };
    for (const Case& c : cases) {
        TListCommand expected;
        expected.folder = "m";
        c.expect(expected);
        // Nothing here catches EUsageError, so a list that is wrongly refused ends the test and
        // the cases after it do not run.
        const TListCommand got = ParseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        // Comparing field by field makes a failure name the field that differs, with the arguments
        // beside it. A field added to TListCommand needs a line here as well, or a wrong value in
        // it goes unnoticed.
        EXPECT_EQ(got.folder, expected.folder) << what;
        EXPECT_EQ(got.format, expected.format) << what;
        EXPECT_EQ(got.mask, expected.mask) << what;
        EXPECT_EQ(got.sort, expected.sort) << what;
        EXPECT_EQ(got.headers, expected.headers) << what;
        EXPECT_EQ(got.fullname, expected.fullname) << what;
        EXPECT_EQ(got.output, expected.output) << what;
        EXPECT_EQ(got.codePage, expected.codePage) << what;
        EXPECT_EQ(got.quiet, expected.quiet) << what;
        EXPECT_EQ(got.keepGoing, expected.keepGoing) << what;
        EXPECT_EQ(got.jobs, expected.jobs) << what;
        EXPECT_EQ(got.help, expected.help) << what;
        EXPECT_EQ(got.version, expected.version) << what;
    }
}

// Feeds ParseCommandLine argument lists it must refuse and checks the exact wording of each
// EUsageError, so a changed message has to be changed here too.
TEST(ListCommandLine, UsageErrors)
{
    struct Case {
        Args args;
        std::string message;
    };
    // An option that needs a value takes the next argument whatever it is: in "--jobs m" the
    // folder's name is consumed, so the error is about the value 'm' and not about a missing
    // folder. The values 0 and 65 stand just outside the accepted range of 1 to 64.
    const std::vector<Case> cases = {
        {{}, "no FOLDER given"},
        {{"--sort"}, "no FOLDER given"},
        {{""}, "FOLDER must not be empty"},
        {{"a", "b"}, "only one FOLDER may be given"},
        {{"--format", "pdf", "m"}, "invalid value 'pdf' for --format"},
        {{"--format=HTML", "m"}, "invalid value 'HTML' for --format"},  // names count in their case
        {{"--mask", "ogg", "m"}, "invalid value 'ogg' for --mask"},
        {{"--codepage", "866", "m"}, "invalid value '866' for --codepage"},
        {{"m", "--format"}, "option --format needs a value"},
        {{"--output=", "m"}, "option --output needs a folder"},
        {{"--sort=yes", "m"}, "option --sort takes no value"},
        {{"--no-headers=1", "m"}, "option --no-headers takes no value"},
        {{"--quiet=1", "m"}, "unknown option --quiet=1"},
        {{"--jobs", "m"}, "invalid value 'm' for --jobs (1 to 64)"},
        {{"--jobs=0", "m"}, "invalid value '0' for --jobs (1 to 64)"},
        {{"--jobs=65", "m"}, "invalid value '65' for --jobs (1 to 64)"},
        {{"--threads", "m"}, "unknown option --threads"},
        {{"-q", "m"}, "unknown option -q"},
    };
    for (const Case& c : cases) {
        try {
            ParseCommandLine(c.args);
            // Reached only when the parser did not throw. The failure is recorded without leaving
            // the loop, so the remaining cases are still tried.
            ADD_FAILURE() << ::testing::PrintToString(c.args) << " was accepted";
        } catch (const EUsageError& error) {
            // The expected message is a std::string, so the comparison is of the text and not of
            // pointers. An exception of another type is not caught here and ends the test.
            EXPECT_EQ(error.what(), c.message) << ::testing::PrintToString(c.args);
        }
    }
}

// The help text is made from the option table: every option is named, a
// pair shares one line, a short name stands first, names too wide for their
// column put the help on the next line.
TEST(ListCommandLine, HelpNamesEveryOptionOfTheTable)
{
    const std::string usage = UsageText();
    // This search accepts a name anywhere in the text; the layout is left to the exact lines
    // below.
    for (const std::string& name : OptionNames(ListOptions()))
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    // Help text starts after 27 characters. "--headers, --no-headers" has 23, which with the
    // indent of two leaves a gap of two; "--fullname, --no-fullname" has 25 and would leave none,
    // so its help moves to the next line.
    const std::string column(27, ' ');
    // Each expected piece starts and ends with a line break, so it matches only whole lines, and
    // extra words or different spacing make the search fail.
    for (const std::string& line : std::vector<std::string>{
             "\n  --format html|text       write songs.htm (HTML) or songs.bbs (text)\n",
             "\n  --headers, --no-headers  a header for each author, or none\n",
             "\n  --fullname, --no-fullname\n" + column + "author shown as \"artist [album]\", or the artist alone\n",
             "\n  --jobs N                 threads that read the songs (default: one per processor,\n" + column
                 + "at most 8; 1 reads them one after another)\n",
             "\n  -h, --help               show this text\n",
         })
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

} // namespace
} // namespace pellucon
