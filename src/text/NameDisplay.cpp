#include "text/NameDisplay.h"

#include "text/ControlEscape.h"
#include "text/Utf8.h"

namespace pellucon {

std::string_view NameAsUtf8(std::string_view name, TCodePage page, std::string& scratch)
{
    if (IsValidUtf8(name))
        return name;
    scratch = DecodeTagText(name, page);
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
