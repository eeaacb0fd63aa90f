/*
 * Lays out the option rows in two columns, names on the left and help lines on the right.
 */
#include "arguments/OptionTable.h"

namespace pellucon {

namespace {

constexpr std::size_t kIndent = 2;

} // namespace

std::string OptionListText(const std::vector<TOptionHelp>& entries, std::size_t helpColumn)
{
    std::string text;
    const std::string column(helpColumn, ' ');
    for (const TOptionHelp& entry : entries) {
        text += entry.before;
        std::string line = std::string(kIndent, ' ') + entry.names;
        // At least one space must part names and help: with column 27, names of 24 characters
        // still fit, and 25 push the help below.
        if (line.size() + 1 > helpColumn) {
            text += line + "\n";
            line = column;
        } else {
            line.resize(helpColumn, ' ');
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = entry.help.find('\n', start);
            // On the last line end is npos, and substr stops at the text's end.
            text += line + entry.help.substr(start, end - start) + "\n";
            if (end == std::string::npos)
                break;
            start = end + 1;
            line = column;
        }
    }
    return text;
}

} // namespace pellucon
