#include "TagCommandLine.h"

namespace pellucon {

bool TTagCommand::Writes() const
{
    return title || artist || album || comment || copyright || fileText || noFileText || rename;
}

TTagCommand ParseTagCommandLine(const std::vector<std::string>& args)
{
    TTagCommand command;
    TArgumentScanner words(args);
    while (words.Next()) {
        if (!words.IsOption()) {
            if (words.Word().empty())
                throw EUsageError("FILE must not be empty");
            command.files.push_back(words.Word());
            continue;
        }
        const std::string& name = words.Name();
        auto flag = [&](bool& target) {
            words.NoValue();
            target = true;
        };

        if (name == "--title")
            command.title = words.Value();
        else if (name == "--artist")
            command.artist = words.Value();
        else if (name == "--album")
            command.album = words.Value();
        else if (name == "--comment")
            command.comment = words.Value();
        else if (name == "--copyright")
            command.copyright = words.Value();
        else if (name == "--file-text")
            command.fileText = words.Value();
        else if (name == "--no-file-text")
            flag(command.noFileText);
        else if (name == "--rename")
            flag(command.rename);
        else if (name == "--title-only")
            flag(command.titleOnly);
        else if (name == "--decode-cyrillic")
            flag(command.decodeCyrillic);
        else if (name == "--dry-run" || name == "-n")
            flag(command.dryRun);
        else if (name == "--json")
            flag(command.json);
        else if (name == "--verbose" || name == "-v")
            flag(command.verbose);
        else if (name == "--codepage") {
            const std::string page = words.Value();
            if (page == "1251")
                command.codePage = TCodePage::Cp1251;
            else if (page == "1252")
                command.codePage = TCodePage::Cp1252;
            else
                throw EUsageError("invalid value '" + page + "' for --codepage");
        } else if (name == "--help" || name == "-h")
            flag(command.help);
        else if (name == "--version")
            flag(command.version);
        else
            throw EUsageError("unknown option " + words.Word());
    }
    if (command.help || command.version)
        return command;
    if (command.files.empty())
        throw EUsageError("no FILE given");
    if (command.fileText && command.noFileText)
        throw EUsageError("--file-text and --no-file-text exclude each other");
    if ((command.titleOnly || command.decodeCyrillic) && !command.rename)
        throw EUsageError(std::string(command.titleOnly ? "--title-only" : "--decode-cyrillic") +
                             " steers --rename, which is not given");
    if (command.json && command.Writes())
        throw EUsageError("--json shows files; it does not go with fields to write or --rename");
    if (command.dryRun && !command.Writes())
        throw EUsageError("--dry-run needs a field to write or --rename");
    return command;
}

std::string TagUsageText()
{
    return "Usage: pellucon-tag [--json] FILE...\n"
           "       pellucon-tag [field options] [--rename [--title-only] [--decode-cyrillic]]\n"
           "                    [--dry-run] FILE...\n"
           "Shows or edits the ID3v1 tags of MP3 files and the header texts of VQF files.\n"
           "\n"
           "Without field options each FILE's texts, bit rate and (VQF) channels are shown.\n"
           "  --json                   one JSON object per file and line instead: the texts\n"
           "                           as UTF-8, \"codepage\" the code page of the stored bytes\n"
           "\n"
           "Field options write exactly the fields given; the others keep their bytes:\n"
           "  --title T, --artist A, --album B, --comment C\n"
           "                           MP3: the ID3v1 tag (30 bytes each; a longer text is\n"
           "                           cut, with a warning); VQF: the header texts\n"
           "  --copyright C            VQF only\n"
           "  --file-text F            VQF only: the \"FILE\" text (the chunk is made)\n"
           "  --no-file-text           VQF only: drop the \"FILE\" chunk\n"
           "  --rename                 rename each file after its artist and title,\n"
           "                           \"ARTIST - TITLE.mp3\"; a file is never replaced: a\n"
           "                           name that is taken is reported and the file keeps its own\n"
           "  --title-only             with --rename: the title alone, \"TITLE.mp3\"\n"
           "  --decode-cyrillic        with --rename: Cyrillic letters spelled in Latin ones\n"
           "  -n, --dry-run            show what would be written and renamed; touch nothing\n"
           "  -v, --verbose            name each file written and renamed\n"
           "\n"
           "  --codepage 1251|1252     code page of the tag texts: Windows-1251 (Cyrillic)\n"
           "                           or Windows-1252 (Western); default: the setting\n"
           "                           \"codepage\" of pellucon, else 1251\n"
           "  -h, --help               show this text\n"
           "  --version                show the version\n"
           "\n"
           "Texts on the command line are UTF-8; a character the code page lacks is refused.\n"
           "The files are written in the order given; the first failure ends the run, and\n"
           "the files before it stay written.\n"
           "Exit status: 0 done, 1 error (the message names the file; also when a name was\n"
           "taken), 2 bad command line.\n";
}

std::string TagVersionText() { return std::string("pellucon-tag ") + PELLUCON_VERSION + "\n"; }

} // namespace pellucon
