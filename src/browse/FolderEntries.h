#pragma once
// What the folder list and the file list show of a folder: its sub-folders and
// its ordinary files, names as the file system's bytes, hidden (dot) names left
// out, sorted by name.

#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

// Sub-folders of a folder, links to folders included. Raises EInOutError when
// the folder cannot be read.
std::vector<std::string> ListSubFolders(const std::string& folder);

// Ordinary files of a folder whose names match the mask. Raises EInOutError
// when the folder cannot be read.
std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask);

// One or more patterns separated by ";" ("*.vqf;*.mp3"), "*" and "?" as
// wildcards, ASCII letters compared without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask);

// folder + "/" + name, without doubling the slash after the root.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder above, "/" for the root and for "/x".
std::string ParentFolder(const std::string& folder);

} // namespace pellucon
