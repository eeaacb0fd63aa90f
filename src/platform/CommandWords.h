#pragma once
// A command line typed by the user, cut into words the way a shell cuts them,
// without a shell: blanks separate words, quotes and backslashes group them,
// nothing is expanded ($, `, ~, * and ; are plain characters).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

// The words of `line`; nullopt when a quote is left open or the line ends in a
// lone backslash (a shell would wait for more input).
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view line);

} // namespace pellucon
