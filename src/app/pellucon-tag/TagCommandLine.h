#pragma once
// The command line of pellucon-tag: FILE... to show, or the fields to write,
// the rename rule and the run's manner.

#include "arguments/OptionTable.h"
#include "formats/SongTexts.h"
#include "text/CodePage.h"

#include <optional>
#include <string>
#include <vector>

namespace pellucon {

struct TTagCommand {
    // The texts to write, as typed (UTF-8); unset fields keep what each file holds.
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> comment;
    std::optional<std::string> copyright;  // VQF only
    std::optional<std::string> fileText;   // VQF "FILE" chunk
    bool noFileText = false;               // VQF: drop the "FILE" chunk
    std::optional<std::string> year;       // MP3: four digits, or empty
    std::optional<unsigned char> genre;    // MP3: a number of the genre list
    std::optional<unsigned char> track;    // MP3: 1..255, 0 for none
    bool addId3v2 = false;                 // MP3: give a file without one an ID3v2.4 tag
    bool rename = false;
    bool titleOnly = false;
    bool decodeCyrillic = false;
    bool dryRun = false;
    bool undo = false;                     // put back what the last save changed
    bool json = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    std::optional<TCodePage> codePage;
    std::optional<TTagOrder> tagOrder;
    std::vector<std::string> files;

    // Whether the run writes (or, with --dry-run, would write) at all.
    bool Writes() const;
};

// The options of pellucon-tag: the parser's and the --help text's.
const TOptionTable<TTagCommand>& TagOptions();

// Options may stand before and after the files, as "--name value" or
// "--name=value"; "--" ends the options. Raises EUsageError.
TTagCommand ParseTagCommandLine(const std::vector<std::string>& args);

// The usage text and "pellucon-tag VERSION", each ending in a line break.
std::string TagUsageText();
std::string TagVersionText();

} // namespace pellucon
