#pragma once
// The texts a new file name is made of: the characters no file name may
// hold, Cyrillic letters spelt in Latin ones, and ASCII letter case.

#include <string>
#include <string_view>

namespace pellucon {

// Replaces each of " * / : < > ? \ | with "_". Works on UTF-8 text byte by byte.
std::string SanitizeFileName(std::string text);

// Transliterates the Cyrillic letters of UTF-8 text into Latin letters
// (Cyrillic capital IO and every other character pass unchanged).
std::string DecodeCyrillic(std::string_view utf8);

// Upper-cases a to z and nothing else.
std::string UpCaseAscii(std::string text);

} // namespace pellucon
