#pragma once
// A file's path as the href of a link on the list's own page: a relative URL
// reference that a browser resolves to that file on the page's site, and
// never to another site. A URL parser reads "%", "#", "?", "\" (a "/" in
// http and file URLs), control bytes and a leading "//" (a host name) as
// syntax, and drops spaces at either end; a file name may hold any of them.

#include <string>
#include <string_view>

namespace pellucon {

// path with one "/" where it begins with several: the same file ("//srv" is
// "/srv" to the kernel), but no host name to a reader of URLs or of network
// paths.
std::string_view WithOneLeadingSlash(std::string_view path);

// The link text of path: the bytes a URL would read as syntax, the bytes that
// are no UTF-8 (a name in another code page) and a space at either end are
// percent-encoded, so that the link decodes to the path's own bytes; a leading
// "//" becomes "/"; "./" goes in front when the part before the first "/"
// holds a ":", which a URL would read as its scheme ("javascript:"). The
// answer views path itself when nothing changes, else scratch.
std::string_view LinkPathText(std::string_view path, std::string& scratch);

} // namespace pellucon
