#include "platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pellucon {

namespace {

// flock, again after a signal.
bool Flock(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

} // namespace

TFolderLock::TFolderLock(const std::string& folder, const std::function<void()>& waiting)
{
    do {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        return;
    if (Flock(fd_, LOCK_EX | LOCK_NB)) {
        held_ = true;
        return;
    }
    if (errno != EWOULDBLOCK)
        return;  // no such locks on this file system
    if (waiting) {
        try {
            waiting();
        } catch (...) {
            ::close(fd_);
            throw;
        }
    }
    held_ = Flock(fd_, LOCK_EX);
}

TFolderLock::~TFolderLock()
{
    // Closing the only descriptor of the open folder gives the lock back.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace pellucon
