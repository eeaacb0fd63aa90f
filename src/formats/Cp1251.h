#pragma once
// Windows-1251 <-> UTF-8. Song files keep Windows-1251 bytes; the program's
// texts are UTF-8. The decode is total (0x98 maps to U+0098), so every byte
// round-trips; a character that Windows-1251 lacks is encoded as "?".

#include <string>
#include <string_view>

namespace pellucon {

std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);

// A file name for display: the bytes as UTF-8 when they are valid UTF-8,
// otherwise decoded from Windows-1251.
std::string DecodeFileNameForDisplay(std::string_view name);

bool IsValidUtf8(std::string_view text);

} // namespace pellucon
