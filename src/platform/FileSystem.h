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

// Flushes a folder's entries, so that a rename in it reaches the disk.
void SyncFolder(const std::string& folder);

} // namespace pellucon
