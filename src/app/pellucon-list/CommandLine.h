#pragma once
// The command line of pellucon-list: options and the one FOLDER.

#include "arguments/OptionTable.h"
#include "songlist/GenerationRun.h"
#include "formats/SongTexts.h"
#include "text/CodePage.h"

#include <optional>
#include <string>
#include <vector>

namespace pellucon {

struct TListCommand {
    // Unset values come from the settings file or the built-in defaults.
    std::optional<TListFormat> format;
    std::optional<bool> sort;
    std::optional<bool> headers;
    std::optional<bool> fullname;
    std::optional<TScanMask> mask;
    std::optional<std::string> output;
    std::optional<TCodePage> codePage;  // of the tag texts
    std::optional<TTagOrder> tagOrder;  // which tag's texts an MP3 file shows
    std::optional<int> jobs;        // threads that read the songs, 1 and up
    bool quiet = false;
    bool keepGoing = false;  // a song that cannot be read is skipped, not the end
    bool help = false;
    bool version = false;
    std::string folder;
};

// The options of pellucon-list: the parser's and the --help text's.
const TOptionTable<TListCommand>& ListOptions();

// Options may stand before and after FOLDER, as "--name value" or
// "--name=value"; "--" ends the options. Raises EUsageError.
TListCommand ParseCommandLine(const std::vector<std::string>& args);

// The usage text, ending in a line break.
std::string UsageText();

// "pellucon-list VERSION", ending in a line break.
std::string VersionText();

} // namespace pellucon
