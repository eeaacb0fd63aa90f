#include "formats/Text.h"

namespace pellucon {

TSongFileType SongFileType(std::string_view name)
{
    // The last three characters, compared without regard to ASCII case (the
    // walk asks this of every file: no copy of the name).
    if (name.size() < 3)
        return TSongFileType::Neither;
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char ext[3] = {up(name[name.size() - 3]), up(name[name.size() - 2]), up(name[name.size() - 1])};
    const std::string_view last(ext, 3);
    if (last == "MP3")
        return TSongFileType::MP3;
    if (last == "VQF")
        return TSongFileType::VQF;
    return TSongFileType::Neither;
}

} // namespace pellucon
