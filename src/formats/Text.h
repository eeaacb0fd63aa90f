#pragma once
// Small stateless text helpers shared by the generation run and the tag editor.

#include <string>
#include <string_view>

namespace pellucon {

enum class TSongFileType { Neither, MP3, VQF };

// From the last three characters of a name or path, ASCII letters upper-cased.
TSongFileType SongFileType(std::string_view name);

// Replaces each of " * / : < > ? \ | with "_". Works on UTF-8 text byte by byte.
std::string SanitizeFileName(std::string text);

// Transliterates the Cyrillic letters of UTF-8 text into Latin letters
// (Cyrillic capital IO and every other character pass unchanged).
std::string DecodeCyrillic(std::string_view utf8);

// Upper-cases a to z and nothing else.
std::string UpCaseAscii(std::string text);

} // namespace pellucon
