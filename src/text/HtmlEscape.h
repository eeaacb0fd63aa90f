#pragma once
// HTML escaping of text that stands in a page: in an element or in an
// attribute value, in double or single quotes alike. & < > " ' become their
// entities; every other byte passes as it is.

#include <cstddef>
#include <string_view>

namespace pellucon {

// The length of text's start that holds no character to escape.
std::size_t HtmlPlainLength(std::string_view text);

// The entity of c; empty for a character that needs none.
std::string_view HtmlEntity(char c);

// Puts text, escaped, into out (anything with Put(std::string_view)),
// plain runs in one piece.
template <class Sink>
void PutHtmlEscaped(Sink& out, std::string_view text)
{
    for (;;) {
        const std::size_t plain = HtmlPlainLength(text);
        out.Put(text.substr(0, plain));
        if (plain == text.size())
            return;
        out.Put(HtmlEntity(text[plain]));
        text.remove_prefix(plain + 1);
    }
}

} // namespace pellucon
