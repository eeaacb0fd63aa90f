/*
 * Lists one folder level through opendir and readdir: either its subfolders or the regular files
 * that fit a mask, each sorted by NameLess. Both listings run through ForEachEntry, which passes
 * over names starting with a dot. They differ in when KindOf is asked: for each entry, or only
 * once the mask has matched. A failure to open or read goes to ThrowIoErrno with the folder's
 * path. The two path helpers work on text alone and never touch the disk.
 */
#include "gui/FolderEntries.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pellucon {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Leaves bytes from 0x80 up as they are, so accented letters in UTF-8 names match and sort by
// exact case.
char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The star takes one more byte and the rest is tried again: for "a.mp3.mp3" against
            // "*.mp3" it grows until it covers "a.mp3".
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
        // Compared as unsigned, so that non-ASCII bytes sort after ASCII whether or not char is
        // signed.
        const char fa = FoldAscii(a[i]), fb = FoldAscii(b[i]);
        if (fa != fb)
            return static_cast<unsigned char>(fa) < static_cast<unsigned char>(fb);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case still get a fixed order, "A" before "a", whatever order
    // readdir gave.
    return a < b;
}

enum class EntryKind { Folder, File, Other };

EntryKind KindOf(int dirFd, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    // Flags of 0 follow a link, so a link to a folder counts as a folder. The name is resolved
    // against dirFd, not the current folder.
    struct stat st {};
    if (::fstatat(dirFd, entry.d_name, &st, 0) != 0)
        return EntryKind::Other;  // a dangling link
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

// Calls take(name, kind) for every entry that is not hidden.
template <class Take>
void ForEachEntry(const std::string& folder, Take take, bool needKind)
{
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir)
        ThrowIoErrno(errno, folder);
    const int fd = ::dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. A
        // failed stat in the last round may have left it set.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                ThrowIoErrno(errno, folder);
            return;
        }
        if (entry->d_name[0] == '.')
            continue;
        // The entry is valid only until the next readdir, so take must copy the name.
        take(entry, needKind ? KindOf(fd, *entry) : EntryKind::Other, fd);
    }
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
        // Empty parts are skipped, so an empty mask or a stray ";" matches nothing.
        if (!pattern.empty() && MatchesPattern(name, pattern))
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> ListSubFolders(const std::string& folder)
{
    std::vector<std::string> names;
    ForEachEntry(folder, [&](const dirent* entry, EntryKind kind, int) {
        if (kind == EntryKind::Folder)
            names.emplace_back(entry->d_name);
    }, true);
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask)
{
    std::vector<std::string> names;
    ForEachEntry(folder, [&](const dirent* entry, EntryKind, int fd) {
        // The mask first: most entries of a large folder end here without a stat.
        if (MatchesMask(entry->d_name, mask) && KindOf(fd, *entry) == EntryKind::File)
            names.emplace_back(entry->d_name);
    }, false);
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
    // "/music" has its only slash at 0, where substr would give an empty path.
    if (slash == std::string::npos || slash == 0)
        return "/";
    return folder.substr(0, slash);
}

} // namespace pellucon
