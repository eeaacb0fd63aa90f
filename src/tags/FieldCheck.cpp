#include "tags/FieldCheck.h"

namespace pellucon {

namespace {

// The length of the UTF-8 character that starts at text[i]; a byte that
// starts none counts alone (the encoder stores it as "?").
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (b >= 0xF0)
        len = 4;
    else if (b >= 0xE0)
        len = 3;
    else if (b >= 0xC0)
        len = 2;
    if (len > text.size() - i)
        return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

} // namespace

TFieldCheck CheckFieldText(std::string_view utf8, std::size_t capacity, TTextEncoder encode)
{
    TFieldCheck check;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, len);
        i += len;
        const std::string stored = encode(character);
        if (stored == "?" && character != "?" && check.missing.find(character) == std::string::npos)
            check.missing.append(character);
        check.storedBytes += stored.size();
        const bool fits = capacity == 0 || check.storedBytes <= capacity;
        (fits ? check.kept : check.dropped).append(character);
        check.cut = check.cut || !fits;
    }
    return check;
}

} // namespace pellucon
