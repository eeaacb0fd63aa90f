#include "text/NameDisplay.h"

#include "text/ControlEscape.h"
#include "text/Utf8.h"

namespace pellucon {

namespace {

// Under "auto" each name of a path is read on its own: a folder named on a
// Cyrillic system may hold files named on a Western one, and a name that is
// UTF-8 stays as it is beside one that is not.
std::string DecodedByNames(std::string_view path)
{
    std::string out;
    out.reserve(path.size() * 2);
    for (;;) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        out += IsValidUtf8(name) ? std::string(name) : DecodeTagText(name, TCodePage::Auto);
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        path.remove_prefix(slash + 1);
    }
}

} // namespace

std::string_view NameAsUtf8(std::string_view name, TCodePage page, std::string& scratch)
{
    if (IsValidUtf8(name))
        return name;
    scratch = page == TCodePage::Auto ? DecodedByNames(name) : DecodeTagText(name, page);
    return scratch;
}

std::string DecodedName(std::string_view name, TCodePage page)
{
    std::string scratch;
    return std::string(NameAsUtf8(name, page, scratch));
}

std::string ShownName(std::string_view name, TCodePage page)
{
    std::string scratch;
    return EscapeControls(NameAsUtf8(name, page, scratch));
}

} // namespace pellucon
