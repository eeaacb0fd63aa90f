#pragma once
// The window program's command line: its own options, -h/--help and
// --version, and the folder or file it opens at; the other options are Qt's
// to take.

#include "arguments/OptionTable.h"

#include <optional>
#include <string>
#include <vector>

namespace pellucon {

struct TWindowCommand {
    bool help = false;
    bool version = false;
};

// The options of pellucon: what finds them and the --help text's.
const TOptionTable<TWindowCommand>& WindowOptions();

// The first word that is one of the window's options, wherever it stands,
// carried out; the words before and after it are not looked at.
TWindowCommand FindWindowOption(const std::vector<std::string>& words);

// Where the window opens: a folder, and the name of a file in it to select
// (empty for none).
struct TWindowStart {
    std::string folder;
    std::string fileName;
};

// The folder or file the words left after Qt took its own name: at most one,
// "--" before one that begins with "-". Nothing when there is none;
// EUsageError for an option or a second operand.
std::optional<std::string> ReadWindowOperand(const std::vector<std::string>& words);

// The place a FOLDER or FILE operand names, a relative one taken from the
// current folder: the folder with its links resolved, and for a file its
// name in that folder. EUsageError when the path does not exist or is
// neither a folder nor a file.
TWindowStart ResolveWindowStart(const std::string& operand);

// The usage text, ending in a line break.
std::string WindowUsageText();

} // namespace pellucon
