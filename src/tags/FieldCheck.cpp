#include "tags/FieldCheck.h"

#include "text/Utf8.h"

namespace pellucon {

TFieldCheck CheckFieldText(std::string_view utf8, std::size_t capacity, TCodePage page)
{
    TFieldCheck check;
    check.missing = CharactersMissing(utf8, page);
    // The tag's code pages store every character, and every byte that starts
    // none (as "?"), in one byte.
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        ++check.storedBytes;
        const bool fits = capacity == 0 || check.storedBytes <= capacity;
        (fits ? check.kept : check.dropped).append(c.bytes);
        check.cut = check.cut || !fits;
    }
    return check;
}

} // namespace pellucon
