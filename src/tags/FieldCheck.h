#pragma once
// What saving a typed text would store: the characters the tag's code page
// lacks (stored as "?") and, for a field of fixed width, what is cut off. The
// editor marks a field with these before anything is written; pellucon-tag
// refuses and warns by them.

#include "text/CodePage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

struct TFieldCheck {
    // The page the text is stored in (under auto, the one its letters take).
    TCodePage page = kDefaultCodePage;
    // Each character the code page lacks, once, in order (UTF-8).
    std::vector<std::string> missing;
    std::size_t storedBytes = 0;
    bool cut = false;      // the stored bytes run past the capacity
    std::string kept;      // the characters that fit (UTF-8)
    std::string dropped;   // the characters cut off (UTF-8)
    // Under auto, what the stored bytes read back as when that is not the
    // text that was typed ("À" stored in 1252 reads as "А"); else empty.
    std::string misread;

    bool marked() const { return cut || !missing.empty() || !misread.empty(); }
};

// capacity 0: no width limit (a VQF text).
TFieldCheck CheckFieldText(std::string_view utf8, std::size_t capacity, TCodePage page);

} // namespace pellucon
