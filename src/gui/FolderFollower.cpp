#include "gui/FolderFollower.h"

#include "gui/FileListBox.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>

namespace pellucon {

namespace {

// Entries that come, go or change their name, and the folder itself going.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

TFolderFollower::TFolderFollower(TFileListBox& fileList)
    : QObject(&fileList)
    , fileList_(fileList)
    , inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &TFolderFollower::ReadAgain);
    if (inotify_ >= 0) {
        notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TFolderFollower::EventsArrived);
    }
    // The list reports every re-read, a move to another folder among them.
    connect(&fileList_, &TFileListBox::changed, this, &TFolderFollower::FollowFolder);
    FollowFolder();
}

TFolderFollower::~TFolderFollower()
{
    delete notifier_;
    if (inotify_ >= 0)
        ::close(inotify_);
}

void TFolderFollower::FollowFolder()
{
    if (inotify_ < 0 || fileList_.directory() == watched_)
        return;
    if (watch_ >= 0)
        ::inotify_rm_watch(inotify_, watch_);
    watched_ = fileList_.directory();
    watch_ = watched_.empty() ? -1 : ::inotify_add_watch(inotify_, watched_.c_str(), kFolderEvents);
    settle_.stop();
}

void TFolderFollower::EventsArrived()
{
    // What happened is not looked at: any event means the folder is read
    // again (an overflow of the queue too).
    alignas(inotify_event) std::array<char, 4096> buffer;
    while (::read(inotify_, buffer.data(), buffer.size()) > 0) {
    }
    if (settle_.isActive())
        return;
    // A folder whose reading took long is read again only after a pause
    // four times as long, so that its changes never hold the window.
    const auto pause = std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(kSettleMs), 4 * lastRead_);
    settle_.start(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(pause).count()));
}

void TFolderFollower::ReadAgain()
{
    if (fileList_.directory() != watched_)
        return;
    const auto began = std::chrono::steady_clock::now();
    try {
        fileList_.Refresh();
    } catch (const std::exception&) {
        // The folder is gone or closed to us: the list stays as it was, and
        // the next look the user takes (F5, another folder) says why.
    }
    lastRead_ = std::chrono::steady_clock::now() - began;
}

} // namespace pellucon
