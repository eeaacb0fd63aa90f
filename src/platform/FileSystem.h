#pragma once
// Whole-file operations on paths: rename, remove, existence.

#include <string>

struct stat;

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

// Where a write of path lands. A symbolic link is followed (each link of a
// chain) only when it belongs to the user running the program, the rule the
// kernel applies in sticky folders: a link planted by anyone else cannot turn
// the write into one elsewhere. A link of another user, anything that is not a
// regular file (a fifo, a device, a folder) and an existing file whose owner
// has no write permission are "File access denied", naming path.
struct TWriteTarget {
    std::string path;   // the file to write: path itself or where its links lead
    bool exists = false;
    // Of the existing file.
    unsigned mode = 0;  // permission bits (07777)
    unsigned uid = 0;
    unsigned gid = 0;
};
TWriteTarget ResolveWriteTarget(const std::string& path);

// One step of that rule: the text of the link `name` in folder (AT_FDCWD for
// a path) whose lstat is st, when a write may follow it: the link is the
// user's own and fewer than the kernel's limit of links came before it
// (linksSoFar). Anything else raises, naming path.
std::string FollowOwnLink(int folder, const std::string& name, const struct stat& st, int linksSoFar,
                          const std::string& path);

// Flushes a folder's entries, so that a rename in it reaches the disk.
void SyncFolder(const std::string& folder);

} // namespace pellucon
