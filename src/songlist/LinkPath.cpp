#include "songlist/LinkPath.h"

#include "text/Bytes16.h"
#include "text/Utf8.h"

#include <array>

namespace pellucon {

namespace {

// The bytes a link carries as they are: printable ASCII that no URL reads
// as syntax in a path. Others are percent-encoded, except the bytes of a
// well-formed UTF-8 character, which a browser encodes for itself.
constexpr auto kLiteral = [] {
    std::array<bool, 256> literal{};
    for (std::size_t c = 0x20; c < 0x7F; ++c)
        literal[c] = true;
    for (const char c : {'%', '#', '?', '\\'})
        literal[static_cast<unsigned char>(c)] = false;
    return literal;
}();

// The place of the first byte from i on that is not literal ASCII.
std::size_t LiteralEnd(std::string_view text, std::size_t i)
{
    for (; i + 16 <= text.size(); i += 16) {
        const TBytes16 v = Load16(text.data() + i);
        // Below 0x20, 0x7F, or beyond ASCII: outside 0x20..0x7E.
        const auto outside = static_cast<TBytes16>(v - 0x20) >= 0x5F;
        if (AnySet(outside | (v == '%') | (v == '#') | (v == '?') | (v == '\\')))
            break;
    }
    while (i < text.size() && kLiteral[static_cast<unsigned char>(text[i])])
        ++i;
    return i;
}

// The place of the first byte from i on that the link percent-encodes.
std::size_t UnchangedEnd(std::string_view text, std::size_t i)
{
    for (;;) {
        i = LiteralEnd(text, i);
        if (i == text.size() || static_cast<unsigned char>(text[i]) < 0x80)
            return i;
        const TUtf8Char c = *Utf8Chars::iterator(text, i);
        if (!c.wellFormed)
            return i;
        i += c.bytes.size();
    }
}

void AppendPercent(std::string& out, char c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

} // namespace

std::string_view WithOneLeadingSlash(std::string_view path)
{
    while (path.size() >= 2 && path[0] == '/' && path[1] == '/')
        path.remove_prefix(1);
    return path;
}

std::string_view LinkPathText(std::string_view path, std::string& scratch)
{
    path = WithOneLeadingSlash(path);
    const bool dotSlash = path.substr(0, path.find('/')).find(':') != std::string_view::npos;
    // A URL parser drops spaces at either end of a link; inside, it keeps them.
    const std::size_t first = path.find_first_not_of(' ');
    const std::size_t lead = first == std::string_view::npos ? path.size() : first;
    const std::size_t trail = first == std::string_view::npos ? 0 : path.size() - 1 - path.find_last_not_of(' ');
    const std::string_view body = path.substr(lead, path.size() - lead - trail);

    std::size_t i = UnchangedEnd(body, 0);
    if (i == body.size() && !dotSlash && lead == 0 && trail == 0)
        return path;
    scratch.clear();
    if (dotSlash)
        scratch.append("./");
    for (std::size_t k = 0; k < lead; ++k)
        AppendPercent(scratch, ' ');
    std::size_t from = 0;
    while (i < body.size()) {
        scratch.append(body.substr(from, i - from));
        AppendPercent(scratch, body[i]);
        from = ++i;
        i = UnchangedEnd(body, i);
    }
    scratch.append(body.substr(from));
    for (std::size_t k = 0; k < trail; ++k)
        AppendPercent(scratch, ' ');
    return scratch;
}

} // namespace pellucon
