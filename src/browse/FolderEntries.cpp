/*
 * Filters and sorts folder listings for display, and joins paths or takes them apart. Both list
 * functions read through ListFolder, drop hidden names, keep the wanted kinds and sort with
 * NameLess, so sub-folders and files follow the same order. Masks and sorting fold ASCII case
 * only, and no state is kept between calls.
 */
#include "browse/FolderEntries.h"

#include "platform/FolderListing.h"

#include <algorithm>

namespace pellucon {

namespace {

// Dot-files are hidden: the lists do not show them.
bool IsHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // On a mismatch after a "*" the star takes one more byte and matching resumes behind it. For
    // "abcb" and "*b" the star first takes "a" and b matches too early; then the star takes "abc"
    // and the last b ends both. "?" stands for one byte, not one UTF-8 character.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool NameLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char fa = FoldAscii(a[i]), fb = FoldAscii(b[i]);
        // Compared unsigned, so that the bytes of non-ASCII names sort after ASCII even where char
        // is signed.
        if (fa != fb)
            return static_cast<unsigned char>(fa) < static_cast<unsigned char>(fb);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case, such as "Ab" and "ab", still get a fixed order by their raw
    // bytes.
    return a < b;
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask)
{
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string_view::npos)
            end = mask.size();
        const std::string_view pattern = mask.substr(start, end - start);
        // Empty pieces are skipped, so an empty mask matches nothing.
        if (!pattern.empty() && MatchesPattern(name, pattern))
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> ListSubFolders(const std::string& folder)
{
    std::vector<std::string> names;
    for (TListedEntry& entry : ListFolder(folder)) {
        const bool folderKind =
            entry.kind == TEntryKind::Directory || entry.kind == TEntryKind::LinkToFolder;
        if (folderKind && !IsHidden(entry.name))
            names.push_back(std::move(entry.name));
    }
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask)
{
    std::vector<std::string> names;
    for (TListedEntry& entry : ListFolder(folder)) {
        if (entry.kind == TEntryKind::File && !IsHidden(entry.name) && MatchesMask(entry.name, mask))
            names.push_back(std::move(entry.name));
    }
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string ParentFolder(const std::string& folder)
{
    const size_t slash = folder.find_last_of('/');
    // A name without a slash also gives the root.
    if (slash == std::string::npos || slash == 0)
        return "/";
    return folder.substr(0, slash);
}

} // namespace pellucon
