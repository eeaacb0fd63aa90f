#pragma once
// One writer at a time in a folder: an exclusive lock (flock) on a descriptor
// of the folder itself, so no file is made for it and nothing shows up in the
// folder. Every process that takes it on the same folder waits for the one
// that holds it; the lock goes with the descriptor, also when its holder is
// killed.

#include <functional>
#include <string>

namespace pellucon {

class TFolderLock {
public:
    // Takes the lock on folder (a path, with or without a trailing "/").
    // When another holder has it, waiting() is called once and the lock is
    // waited for. A folder that cannot be opened (missing, or one the user
    // may write but not read) or a file system without such locks (some
    // network mounts) is left unlocked: the writes into it then succeed or
    // fail with their own errors, as they always did.
    TFolderLock(const std::string& folder, const std::function<void()>& waiting);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();  // gives the lock back

    // Whether the lock is held (false: written unlocked, see above).
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace pellucon
