#include "tags/FieldCheck.h"

#include "text/Utf8.h"

namespace pellucon {

TFieldCheck CheckFieldText(std::string_view utf8, std::size_t capacity, TCodePage page)
{
    TFieldCheck check;
    check.page = WritingCodePage(utf8, page);
    check.missing = CharactersMissing(utf8, page);
    // The tag's code pages store every character, and every byte that starts
    // none (as "?"), in one byte.
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        ++check.storedBytes;
        const bool fits = capacity == 0 || check.storedBytes <= capacity;
        (fits ? check.kept : check.dropped).append(c.bytes);
        check.cut = check.cut || !fits;
    }
    // In one page every byte reads back as written; under auto the bytes
    // kept are read by their own looks, which a short text may not have.
    if (page == TCodePage::Auto && check.missing.empty()) {
        std::string stored = EncodeTagText(utf8, page);
        if (capacity != 0 && stored.size() > capacity)
            stored.resize(capacity);
        std::string readBack = DecodeTagText(stored, page);
        if (readBack != check.kept)
            check.misread = std::move(readBack);
    }
    return check;
}

} // namespace pellucon
