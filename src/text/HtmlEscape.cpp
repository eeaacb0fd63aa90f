/*
 * Finds the characters HTML must escape and supplies their entities; a caller alternates between
 * measuring a plain run and fetching the entity that ends it.
 */
#include "text/HtmlEscape.h"

#include "text/Bytes16.h"

#include <array>

namespace pellucon {

namespace {

constexpr auto kEntities = [] {
    std::array<std::string_view, 256> entities{};
    entities['&'] = "&amp;";
    entities['<'] = "&lt;";
    entities['>'] = "&gt;";
    entities['"'] = "&quot;";
    entities['\''] = "&#39;";
    return entities;
}();

constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (std::size_t c = 0; c < escaped.size(); ++c)
        escaped[c] = !kEntities[c].empty();
    return escaped;
}();

} // namespace

std::size_t HtmlPlainLength(std::string_view text)
{
    std::size_t i = 0;
    for (; i + 16 <= text.size(); i += 16) {
        const TBytes16 v = Load16(text.data() + i);
        if (AnySet((v == '&') | (v == '<') | (v == '>') | (v == '"') | (v == '\'')))
            break;
    }
    // Finishes a tail shorter than 16 bytes, or finds the exact byte in the block that stopped the
    // loop above, so it takes at most 16 steps.
    while (i < text.size() && !kEscaped[static_cast<unsigned char>(text[i])])
        ++i;
    return i;
}

std::string_view HtmlEntity(char c) { return kEntities[static_cast<unsigned char>(c)]; }

} // namespace pellucon
