/*
 * Makes control characters visible by copying UTF-8 text character by character and writing hex
 * escapes in place of controls and malformed bytes.
 */
#include "text/ControlEscape.h"

#include "text/Utf8.h"

#include <cstdio>

namespace pellucon {

namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits)
{
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    out += prefix;
    out += text;
}

} // namespace

std::string EscapeControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        // Must be tested first: a malformed byte has code 0, so the later branches would print it
        // as \x00 instead of its own value.
        if (!c.wellFormed)
            AppendEscape(out, "\\x", static_cast<unsigned char>(c.bytes[0]), 2);
        else if (!IsControl(c.code))
            out.append(c.bytes);
        else if (c.code < 0x80)
            AppendEscape(out, "\\x", static_cast<unsigned>(c.code), 2);
        else
            AppendEscape(out, "\\u", static_cast<unsigned>(c.code), 4);
    }
    return out;
}

} // namespace pellucon
