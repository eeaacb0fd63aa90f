#pragma once
// The DOS code pages of the text list: 866 (Cyrillic) beside Windows-1251,
// 437 (Western) beside Windows-1252, and 866 under "auto" too: one list is
// one code page, and auto is for Cyrillic collections with Western songs in
// them. Both keep ASCII and have the box-drawing characters at 0xB0 to 0xDF.

#include "text/CodePage.h"

#include <string>
#include <string_view>

namespace pellucon {

// UTF-8 to code page 437; "?" for what it lacks.
std::string Utf8ToCp437(std::string_view utf8);

// Moves the Windows-1251 Cyrillic letters А..я (0xC0..0xFF) onto their code
// page 866 places; every other byte stays as it is, Ё and ё (0xA8, 0xB8)
// included, though 866 holds them at 0xF0 and 0xF1.
std::string DosCyrillic(std::string_view cp1251);

// UTF-8 in the DOS code page beside the tag code page: through Windows-1251
// and DosCyrillic, or straight to 437. One byte for each character, "?" for
// what the page lacks.
std::string Utf8ToDosCodePage(std::string_view utf8, TCodePage page);

} // namespace pellucon
