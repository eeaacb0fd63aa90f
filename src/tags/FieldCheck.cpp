#include "tags/FieldCheck.h"

#include "formats/Utf8.h"

#include <algorithm>

namespace pellucon {

TFieldCheck CheckFieldText(std::string_view utf8, std::size_t capacity, TTextEncoder encode)
{
    TFieldCheck check;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t len = DecodeUtf8Char(utf8, i, cp);
        if (len == 0)
            len = 1;  // a byte that starts no character is stored as "?"
        const std::string_view character = utf8.substr(i, len);
        i += len;
        const std::string stored = encode(character);
        if (stored == "?" && character != "?" &&
            std::find(check.missing.begin(), check.missing.end(), character) == check.missing.end())
            check.missing.emplace_back(character);
        check.storedBytes += stored.size();
        const bool fits = capacity == 0 || check.storedBytes <= capacity;
        (fits ? check.kept : check.dropped).append(character);
        check.cut = check.cut || !fits;
    }
    return check;
}

} // namespace pellucon
