#pragma once
// Which song type a file is, by its name: the walk and the tag editor ask it
// of every file.

#include <string>
#include <string_view>

namespace pellucon {

enum class TSongFileType { Neither, MP3, VQF };

// From the last three characters of a name or path, ASCII letters upper-cased.
TSongFileType SongFileType(std::string_view name);

} // namespace pellucon
