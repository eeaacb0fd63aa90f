#pragma once
// Whole-file operations on paths: rename, remove, existence.

#include <string>

namespace pellucon {

// Renames within the file system and replaces an existing target in one step
// (the target never goes missing in between).
void RenameReplacing(const std::string& from, const std::string& to);

// Renames only when the target does not exist: a user's file is never
// overwritten. Answers false when the target exists; other failures raise.
bool RenameNoReplace(const std::string& from, const std::string& to);

void RemoveFile(const std::string& path);
// Removes a file when it is there; never raises. For clean-up on error paths.
void RemoveFileQuietly(const std::string& path) noexcept;

bool PathExists(const std::string& path) noexcept;

// The file a path names: a symbolic link is followed to its target, so that a
// file replaced by a rename is the link's target and the link stays a link.
// Any other path (or a dangling link) is answered as it is.
std::string ResolveLink(const std::string& path);

// Flushes a folder's entries, so that a rename in it reaches the disk.
void SyncFolder(const std::string& folder);

} // namespace pellucon
