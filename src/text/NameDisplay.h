#pragma once
// How a file name is shown. A name is the file system's bytes, never
// re-encoded; bytes that are UTF-8 are shown as they are, other bytes (a
// name from an older system) are read in the tag code page the user chose.
// The window's lists, status line and error box, both programs' messages and
// the text list all read names by this one rule.

#include "text/CodePage.h"

#include <string>
#include <string_view>

namespace pellucon {

// The name as UTF-8: name itself when its bytes are UTF-8, else decoded from
// page into scratch. Under Auto each name between the "/" of a path is read
// on its own: as it stands when it is UTF-8, else in the page it reads as.
std::string_view NameAsUtf8(std::string_view name, TCodePage page, std::string& scratch);

// The same, as a string of its own.
std::string DecodedName(std::string_view name, TCodePage page);

// A name (or a path) for a message or a control: decoded, control
// characters escaped (see EscapeControls).
std::string ShownName(std::string_view name, TCodePage page);

} // namespace pellucon
