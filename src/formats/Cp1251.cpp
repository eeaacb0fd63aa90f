/*
 * Converts text between Windows-1251 and UTF-8 through the shared code page functions, and picks
 * the decoding of a file name by testing for UTF-8.
 */
#include "formats/Cp1251.h"

#include "formats/CodePage.h"
#include "formats/Utf8.h"

namespace pellucon {

std::string Cp1251ToUtf8(std::string_view bytes) { return DecodeTagText(bytes, TCodePage::Cp1251); }

std::string Utf8ToCp1251(std::string_view utf8) { return EncodeTagText(utf8, TCodePage::Cp1251); }

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8Char(text, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string DecodeFileNameForDisplay(std::string_view name)
{
    // UTF-8 must be tested first: the Windows-1251 decode accepts every byte, so it could never
    // reject a name.
    if (IsValidUtf8(name))
        return std::string(name);
    return Cp1251ToUtf8(name);
}

} // namespace pellucon
