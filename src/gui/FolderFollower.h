#pragma once
// Keeps the file list up with its folder: files that appear, go or are
// renamed by others show within a second. The folder is watched through
// inotify (its path as the file system's bytes); a burst of changes, or a
// folder that changes all the time, is read again at most a few times a
// second, and never for more than a fifth of the window's time.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

class QSocketNotifier;

namespace pellucon {

class TFileListBox;

class TFolderFollower : public QObject {
    Q_OBJECT
public:
    // The wait after a change before the folder is read again.
    static constexpr int kSettleMs = 150;

    // Follows `fileList`'s folder from now on, whichever it moves to; a
    // child of the list.
    explicit TFolderFollower(TFileListBox& fileList);
    ~TFolderFollower() override;
    TFolderFollower(const TFolderFollower&) = delete;
    TFolderFollower& operator=(const TFolderFollower&) = delete;

    // Whether the folder is being watched (inotify may be out of watches).
    bool watching() const { return watch_ >= 0; }

private:
    void FollowFolder();
    void EventsArrived();
    void ReadAgain();

    TFileListBox& fileList_;
    int inotify_ = -1;
    int watch_ = -1;
    std::string watched_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
    std::chrono::steady_clock::duration lastRead_{};
};

} // namespace pellucon
