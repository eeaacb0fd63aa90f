#pragma once
// The window program's own options, -h/--help and --version; every other
// word of its command line is Qt's to take.

#include "arguments/OptionTable.h"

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

// The usage text, ending in a line break.
std::string WindowUsageText();

} // namespace pellucon
