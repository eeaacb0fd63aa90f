/*
 * Turns the words of the command line into a TListCommand and builds the usage and version texts.
 * ListOptions() holds the table that both sides use: ParseCommandLine() lets a TArgumentScanner
 * step through the words and has the matching row write into the command, and UsageText() prints
 * the same rows. Bad input leaves as EUsageError, and optional fields that no option touched stay
 * unset.
 */
#include "CommandLine.h"

namespace pellucon {

namespace {

// A whole number from 1 to 64, in decimal.
int ParseJobs(const std::string& value)
{
    // The limit of two characters keeps std::stoi from overflowing, and the digit test refuses
    // signs and blanks. "08" gives 8; "", "+4" and "100" become 0 and fail the range check below.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int jobs = digits ? std::stoi(value) : 0;
    if (jobs < 1 || jobs > kMostJobs)
        throw EUsageError("invalid value '" + value + "' for --jobs (1 to 64)");
    return jobs;
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it and
// pointers to its rows stay valid. Row order matters: a row with empty help is shown beside the
// row above it, so "--no-sort" must directly follow "--sort".
const TOptionTable<TListCommand>& ListOptions()
{
    using C = TListCommand;
    using A = TOptionArgument;
    static const TOptionTable<TListCommand> table = {
        {"--format", "", Chooses(&C::format, {{"html", TListFormat::Html}, {"text", TListFormat::Text}}),
         "write songs.htm (HTML) or songs.bbs (text)"},
        {"--sort", "", SetsTo(&C::sort, true), "sort by folder, author, title and type, or not"},
        {"--no-sort", "", SetsTo(&C::sort, false), ""},
        {"--headers", "", SetsTo(&C::headers, true), "a header for each author, or none"},
        {"--no-headers", "", SetsTo(&C::headers, false), ""},
        {"--fullname", "", SetsTo(&C::fullname, true), "author shown as \"artist [album]\", or the artist alone"},
        {"--no-fullname", "", SetsTo(&C::fullname, false), ""},
        {"--mask", "", Chooses(&C::mask, {{"mp3", TScanMask::Mp3}, {"vqf", TScanMask::Vqf}, {"both", TScanMask::Both}}),
         "the song types listed"},
        {"--output", "",
         Reads<C>("DIR",
                  [](C& c, const std::string& folder) {
                      // The scanner passes "--output=" on as an empty value, so the empty folder
                      // has to be refused here.
                      if (folder.empty())
                          throw EUsageError("option --output needs a folder");
                      c.output = folder;
                  }),
         "folder that receives the list (default: the current folder)"},
        {"--codepage", "", Chooses(&C::codePage, CodePageWords()),
         "code page of the tag texts: Windows-1251 (Cyrillic; the\n"
         "text list in code page 866) or Windows-1252 (Western;\n"
         "the text list in code page 437), or auto: each text in\n"
         "1251 when it reads as Cyrillic, else in 1252 (the text\n"
         "list in code page 866)"},
        {"--tag-order", "", Chooses(&C::tagOrder, TagOrderWords()),
         "which tag's texts an MP3 file with both tags shows: each\n"
         "field from ID3v2 where that tag has it, or the ID3v1 tag's"},
        {"--keep-going", "", SetsTo(&C::keepGoing, true, A::BareWord),
         "skip a song that cannot be read (named on standard\n"
         "error) and write the list all the same; exit status 1\n"
         "when anything was skipped"},
        {"--jobs", "", Reads<C>("N", [](C& c, const std::string& value) { c.jobs = ParseJobs(value); }),
         "threads that read the songs (default: one per processor,\n"
         "at most 8; 1 reads them one after another)"},
        {"--quiet", "", SetsTo(&C::quiet, true, A::BareWord), "show nothing but errors"},
        {"--help", "-h", SetsTo(&C::help, true, A::BareWord), "show this text"},
        {"--version", "", SetsTo(&C::version, true, A::BareWord), "show the version"},
    };
    return table;
}

// Options are applied in the order given, so the last one wins: "--sort --no-sort" leaves sort
// false.
TListCommand ParseCommandLine(const std::vector<std::string>& args)
{
    TListCommand command;
    bool haveFolder = false;
    TArgumentScanner words(args);
    while (words.Next()) {
        if (words.IsOption()) {
            // This may also consume the next word as the option's value, so in "--jobs 4 music"
            // only "music" comes back as an operand.
            ApplyOption(ListOptions(), words, command);
            continue;
        }
        if (haveFolder)
            throw EUsageError("only one FOLDER may be given");
        if (words.Word().empty())
            throw EUsageError("FOLDER must not be empty");
        command.folder = words.Word();
        haveFolder = true;
    }
    // Checked after the loop because FOLDER may be the last word. Help and version need no folder,
    // but errors met in the loop still count: "--help a b" is refused for its second folder.
    if (!command.help && !command.version && !haveFolder)
        throw EUsageError("no FOLDER given");
    return command;
}

std::string UsageText()
{
    return "Usage: pellucon-list [options] FOLDER\n"
           "Lists the MP3 and VQF songs below FOLDER in songs.htm or songs.bbs.\n"
           "\n"
           + OptionListText(ListOptions()) +
           "\n"
           "Values not given come from the saved settings of pellucon, or its built-in\n"
           "defaults when none are saved (the code page: the setting \"codepage\", else\n"
           "1251); the settings file is never written.\n"
           "Without --keep-going the run stops at the first song that cannot be read.\n"
           "Exit status: 0 done, 1 error (the message names the file), 2 bad command line.\n";
}

// The std::string comes first so that + joins text instead of working on a bare character pointer.
std::string VersionText() { return std::string("pellucon-list ") + PELLUCON_VERSION + "\n"; }

} // namespace pellucon
