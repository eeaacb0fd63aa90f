#include "CommandLine.h"

namespace pellucon {

namespace {

template <class Value>
struct TChoiceName {
    const char* name;
    Value value;
};

template <class Value>
Value ParseChoice(const std::string& option, const std::string& value,
                  std::initializer_list<TChoiceName<Value>> names)
{
    for (const TChoiceName<Value>& choice : names) {
        if (value == choice.name)
            return choice.value;
    }
    throw EUsageError("invalid value '" + value + "' for " + option);
}

// A whole number from 1 to 64, in decimal.
int ParseJobs(const std::string& value)
{
    const bool digits = !value.empty() && value.size() <= 2 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int jobs = digits ? std::stoi(value) : 0;
    if (jobs < 1 || jobs > kMostJobs)
        throw EUsageError("invalid value '" + value + "' for --jobs (1 to 64)");
    return jobs;
}

} // namespace

TListCommand ParseCommandLine(const std::vector<std::string>& args)
{
    TListCommand command;
    bool haveFolder = false;
    TArgumentScanner words(args);
    while (words.Next()) {
        if (!words.IsOption()) {
            if (haveFolder)
                throw EUsageError("only one FOLDER may be given");
            if (words.Word().empty())
                throw EUsageError("FOLDER must not be empty");
            command.folder = words.Word();
            haveFolder = true;
            continue;
        }
        const std::string& name = words.Name();
        auto flag = [&](std::optional<bool>& target, bool state) {
            words.NoValue();
            target = state;
        };

        if (name == "--format")
            command.format = ParseChoice<TListFormat>(
                name, words.Value(), {{"html", TListFormat::Html}, {"text", TListFormat::Text}});
        else if (name == "--mask")
            command.mask = ParseChoice<TScanMask>(
                name, words.Value(), {{"mp3", TScanMask::Mp3}, {"vqf", TScanMask::Vqf}, {"both", TScanMask::Both}});
        else if (name == "--codepage")
            command.codePage = ParseChoice<TCodePage>(
                name, words.Value(), {{"1251", TCodePage::Cp1251}, {"1252", TCodePage::Cp1252}});
        else if (name == "--output") {
            command.output = words.Value();
            if (command.output->empty())
                throw EUsageError("option --output needs a folder");
        } else if (name == "--jobs")
            command.jobs = ParseJobs(words.Value());
        else if (name == "--sort")
            flag(command.sort, true);
        else if (name == "--no-sort")
            flag(command.sort, false);
        else if (name == "--headers")
            flag(command.headers, true);
        else if (name == "--no-headers")
            flag(command.headers, false);
        else if (name == "--fullname")
            flag(command.fullname, true);
        else if (name == "--no-fullname")
            flag(command.fullname, false);
        else if (name == "--quiet" && !words.HasInlineValue())
            command.quiet = true;
        else if (name == "--keep-going" && !words.HasInlineValue())
            command.keepGoing = true;
        else if ((name == "--help" || name == "-h") && !words.HasInlineValue())
            command.help = true;
        else if (name == "--version" && !words.HasInlineValue())
            command.version = true;
        else
            throw EUsageError("unknown option " + words.Word());
    }
    if (!command.help && !command.version && !haveFolder)
        throw EUsageError("no FOLDER given");
    return command;
}

std::string UsageText()
{
    return "Usage: pellucon-list [options] FOLDER\n"
           "Lists the MP3 and VQF songs below FOLDER in songs.htm or songs.bbs.\n"
           "\n"
           "  --format html|text       write songs.htm (HTML) or songs.bbs (text)\n"
           "  --sort, --no-sort        sort by folder, author, title and type, or not\n"
           "  --headers, --no-headers  a header for each author, or none\n"
           "  --fullname, --no-fullname\n"
           "                           author shown as \"artist [album]\", or the artist alone\n"
           "  --mask mp3|vqf|both      the song types listed\n"
           "  --output DIR             folder that receives the list (default: the current folder)\n"
           "  --codepage 1251|1252     code page of the tag texts: Windows-1251 (Cyrillic; the\n"
           "                           text list in code page 866) or Windows-1252 (Western;\n"
           "                           the text list in code page 437)\n"
           "  --keep-going             skip a song that cannot be read (named on standard\n"
           "                           error) and write the list all the same; exit status 1\n"
           "                           when anything was skipped\n"
           "  --jobs N                 threads that read the songs (default: one per processor,\n"
           "                           at most 8; 1 reads them one after another)\n"
           "  --quiet                  show nothing but errors\n"
           "  -h, --help               show this text\n"
           "  --version                show the version\n"
           "\n"
           "Values not given come from the saved settings of pellucon, or its built-in\n"
           "defaults when none are saved (the code page: the setting \"codepage\", else\n"
           "1251); the settings file is never written.\n"
           "Without --keep-going the run stops at the first song that cannot be read.\n"
           "Exit status: 0 done, 1 error (the message names the file), 2 bad command line.\n";
}

std::string VersionText() { return std::string("pellucon-list ") + PELLUCON_VERSION + "\n"; }

} // namespace pellucon
