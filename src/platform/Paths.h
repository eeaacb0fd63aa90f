#pragma once
// Path texts: the folder of a path and the process's current folder.

#include <string>

namespace pellucon {

// The folder that holds path: everything before the last "/", "/" for a
// file of the root, "." for a bare name.
std::string FolderOf(const std::string& path);
// The name behind the last "/" of path (all of it when it has none).
std::string NameOf(const std::string& path);

// The current folder. One that is gone or cannot be reached (the folder was
// removed, a parent denies access) raises EInOutError naming ".".
std::string CurrentFolder();

} // namespace pellucon
