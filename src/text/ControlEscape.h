#pragma once
// Text for a terminal or a dialog: a name or a tag may hold control
// characters (an ESC that steers the terminal, a CR or LF that forges a
// line); they are shown as escapes, so the text cannot act, only be read.

#include <string>
#include <string_view>

namespace pellucon {

// C0 controls and DEL as \xNN, C1 controls (U+0080..U+009F) as \uNNNN, a
// byte that starts no UTF-8 character as \xNN; everything else unchanged.
std::string EscapeControls(std::string_view utf8);

} // namespace pellucon
