#pragma once
// One folder's entries, in the order the file system lists them (not sorted),
// without "." and "..". Links are resolved once: a link to a file is a file,
// a link to a folder is reported as such and never followed further.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pellucon {

enum class TEntryKind {
    Directory,      // a real folder (not a symbolic link)
    LinkToFolder,   // a symbolic link whose target is a folder
    File,           // a regular file, or a symbolic link to one
    Other,          // fifo, socket, device, dangling or looping link
};

struct TListedEntry {
    std::string name;   // the file system's bytes
    TEntryKind kind = TEntryKind::Other;
    int64_t size = 0;   // for files: the size of the file (of the link's target)
};

// Lists folder (a path, with or without a trailing "/"). A folder that cannot
// be opened or read raises EInOutError naming folder.
std::vector<TListedEntry> ListFolder(const std::string& folder);

} // namespace pellucon
