/*
 * Turns command-line words into a TTagCommand and refuses combinations that contradict each other.
 * One option table feeds both the parser and the help text, so the two stay in step. Parsing runs
 * in two stages: words are applied one by one, with bad values raising EUsageError on the spot,
 * and then the finished command is checked as a whole. Writes() is the dividing line in those
 * later checks between showing files and changing them.
 */
#include "TagCommandLine.h"

#include "formats/Genres.h"

#include <charconv>

namespace pellucon {

bool TTagCommand::Writes() const
{
    // An optional counts as soon as it is set, whatever it holds: an empty title, genre 0 and
    // track 0 are all writes. Options that merely steer a run, such as titleOnly or codePage, do
    // not count. A new writable field has to be added here, or the --json, --undo and --dry-run
    // checks would overlook it.
    return title || artist || album || comment || copyright || fileText || noFileText || year || genre || track ||
           addId3v2 || rename;
}

namespace {

bool AllDigits(const std::string& text)
{
    // Signs and spaces fail as well, so "-1" and "+5" are not numbers here; nor is an empty text.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

void ReadYear(TTagCommand& c, const std::string& value)
{
    // "1999" and "" pass, while "99" and "19a9" are refused. The empty text is still stored as a
    // set value, which is how clearing the year differs from leaving it alone.
    if (!value.empty() && !(value.size() == 4 && AllDigits(value)))
        throw EUsageError("invalid value '" + value + "' for --year: four digits, or empty to clear it");
    c.year = value;
}

void ReadGenre(TTagCommand& c, const std::string& value)
{
    // Digits are read as a genre number and anything else is looked up as a name. An empty value
    // is not all digits, so it takes the name path. Either way an unset result means refusal.
    std::optional<unsigned> number = AllDigits(value) ? GenreNumberText(value) : GenreNumber(value);
    if (!number)
        throw EUsageError("invalid value '" + value + "' for --genre: a genre's name or its number, 0 to " +
                          std::to_string(kGenreCount - 1));
    c.genre = static_cast<unsigned char>(*number);
}

void ReadTrack(TTagCommand& c, const std::string& value)
{
    // 256 marks "not read": it stays in place when the value has other characters or more than
    // three digits, so the single range check below catches those cases along with numbers such as
    // 300. The length limit also keeps from_chars from overflowing. "007" gives 7, but "0007" is
    // refused for its length.
    unsigned number = 256;
    if (AllDigits(value) && value.size() <= 3)
        std::from_chars(value.data(), value.data() + value.size(), number);
    if (number > 255)
        throw EUsageError("invalid value '" + value + "' for --track: 1 to 255, or 0 to clear it");
    c.track = static_cast<unsigned char>(number);
}

} // namespace

const TOptionTable<TTagCommand>& TagOptions()
{
    using C = TTagCommand;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Rows with Reads go through one of the checking functions above, which may raise
    // EUsageError; a wrong value is therefore reported while the words are still being read.
    static const TOptionTable<TTagCommand> table = {
        {"--json", "", SetsTo(&C::json, true),
         "one JSON object per file and line instead: the texts\n"
         "as UTF-8, \"codepage\" the code page of the stored bytes",
         "Without field options each FILE's texts, bit rate and (VQF) channels are shown;\n"
         "for MP3 also its tags, year, genre and track.\n"},
        {"--title", "", TakesText(&C::title, "T"),
         "MP3: every tag the file has: ID3v1 (30 bytes each; a\n"
         "longer text is cut, with a warning) and ID3v2 (whole);\n"
         "VQF: the header texts",
         "\n"
         "Field options write exactly the fields given; the others keep their bytes:\n"},
        {"--artist", "", TakesText(&C::artist, "A"), ""},
        {"--album", "", TakesText(&C::album, "B"), ""},
        {"--comment", "", TakesText(&C::comment, "C"), ""},
        {"--year", "", Reads<C>("Y", ReadYear), "MP3 only: four digits (empty: none)"},
        {"--genre", "", Reads<C>("G", ReadGenre), "MP3 only: a genre's name or number (0-191)"},
        {"--track", "", Reads<C>("N", ReadTrack),
         "MP3 only: 1-255 (0: none); ID3v1 keeps it in its\n"
         "comment's last two bytes (the comment is cut to 28)"},
        {"--add-id3v2", "", SetsTo(&C::addId3v2, true),
         "MP3: a file without an ID3v2 tag gets one (ID3v2.4)\n"
         "holding its texts and the fields given"},
        {"--copyright", "", TakesText(&C::copyright, "C"), "VQF only"},
        {"--file-text", "", TakesText(&C::fileText, "F"), "VQF only: the \"FILE\" text (the chunk is made)"},
        {"--no-file-text", "", SetsTo(&C::noFileText, true), "VQF only: drop the \"FILE\" chunk"},
        {"--rename", "", SetsTo(&C::rename, true),
         "rename each file after its artist and title,\n"
         "\"ARTIST - TITLE.mp3\"; a file is never replaced: a\n"
         "name that is taken is reported and the file keeps its own"},
        {"--title-only", "", SetsTo(&C::titleOnly, true), "with --rename: the title alone, \"TITLE.mp3\""},
        {"--decode-cyrillic", "", SetsTo(&C::decodeCyrillic, true),
         "with --rename: Cyrillic letters spelled in Latin ones"},
        {"--dry-run", "-n", SetsTo(&C::dryRun, true), "show what would be written and renamed; touch nothing"},
        {"--undo", "", SetsTo(&C::undo, true),
         "put back what the last save (of pellucon-tag or the\n"
         "window) changed: each file still as that save left it\n"
         "gets its old bytes and name; a file changed since is\n"
         "named and left alone; takes no FILE"},
        {"--verbose", "-v", SetsTo(&C::verbose, true), "name each file written and renamed"},
        {"--codepage", "", Chooses(&C::codePage, CodePageWords()),
         "code page of the tag texts: Windows-1251 (Cyrillic)\n"
         "or Windows-1252 (Western), or auto: each text read in\n"
         "1251 when it reads as Cyrillic, else in 1252, and\n"
         "written in the page of its letters; default: the\n"
         "setting \"codepage\" of pellucon, else 1251",
         "\n"},
        {"--tag-order", "", Chooses(&C::tagOrder, TagOrderWords()),
         "which tag's texts are shown of an MP3 file with both:\n"
         "each field from ID3v2 where that tag has it, or the\n"
         "ID3v1 tag's; default: the setting \"tagorder\", else id3v2"},
        {"--help", "-h", SetsTo(&C::help, true), "show this text"},
        {"--version", "", SetsTo(&C::version, true), "show the version"},
    };
    return table;
}

TTagCommand ParseTagCommandLine(const std::vector<std::string>& args)
{
    TTagCommand command;
    TArgumentScanner words(args);
    while (words.Next()) {
        if (words.IsOption()) {
            // The scanner itself is handed over, because an option's value may be the next word
            // and must then be consumed there, not taken for a FILE by this loop.
            ApplyOption(TagOptions(), words, command);
            continue;
        }
        if (words.Word().empty())
            throw EUsageError("FILE must not be empty");
        command.files.push_back(words.Word());
    }
    // Must come before the checks below: "--help" alone names no file and would otherwise be
    // refused. An invalid option value has already raised by now, even beside --help.
    if (command.help || command.version)
        return command;
    // Settled ahead of the general checks, two of which would refuse a valid undo: its file list
    // is empty, and "--undo --dry-run" has no field to write.
    if (command.undo) {
        if (!command.files.empty())
            throw EUsageError("--undo takes no FILE: it puts back the files of the last save");
        if (command.Writes() || command.json)
            throw EUsageError("--undo goes with --dry-run and --verbose alone");
        return command;
    }
    if (command.files.empty())
        throw EUsageError("no FILE given");
    if (command.fileText && command.noFileText)
        throw EUsageError("--file-text and --no-file-text exclude each other");
    // When both options are given without --rename, the message names --title-only.
    if ((command.titleOnly || command.decodeCyrillic) && !command.rename)
        throw EUsageError(std::string(command.titleOnly ? "--title-only" : "--decode-cyrillic") +
                             " steers --rename, which is not given");
    if (command.json && command.Writes())
        throw EUsageError("--json shows files; it does not go with fields to write or --rename");
    // Showing files changes nothing, so there is nothing to rehearse. "--json --dry-run a.mp3"
    // passes the check above and is stopped by this one.
    if (command.dryRun && !command.Writes())
        throw EUsageError("--dry-run needs a field to write or --rename");
    return command;
}

std::string TagUsageText()
{
    // The option list comes from the same table the parser uses; the prose around it is written by
    // hand and has to be kept in line with the checks in ParseTagCommandLine.
    return "Usage: pellucon-tag [--json] FILE...\n"
           "       pellucon-tag [field options] [--rename [--title-only] [--decode-cyrillic]]\n"
           "                    [--dry-run] FILE...\n"
           "       pellucon-tag --undo [--dry-run]\n"
           "Shows or edits the ID3v1 and ID3v2 tags of MP3 files and the header texts of VQF\n"
           "files.\n"
           "\n"
           + OptionListText(TagOptions()) +
           "\n"
           "Texts on the command line are UTF-8; a character the code page lacks is refused.\n"
           "The files are written in the order given; the first failure ends the run, and\n"
           "the files before it stay written. Each save first records what puts its files\n"
           "back, in $XDG_STATE_HOME/pellucon/ (default ~/.local/state/pellucon/), for\n"
           "--undo; the next save replaces the record.\n"
           "Exit status: 0 done, 1 error (the message names the file; also when a name was\n"
           "taken, or a file to undo changed since the save), 2 bad command line.\n";
}

// The std::string in front is needed because + cannot join two character arrays.
std::string TagVersionText() { return std::string("pellucon-tag ") + PELLUCON_VERSION + "\n"; }

} // namespace pellucon
