#include "gui/PlayerHandlers.h"

#include "gui/FileListBox.h"
#include "platform/CommandWords.h"
#include "platform/DetachedProcess.h"
#include "player/PlayerOperations.h"
#include "player/Progress.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace pellucon {

TPlayerHandlers::TPlayerHandlers(PlayerOperations& player, const Controls& controls, QObject* parent)
    : QObject(parent)
    , player_(player)
    , c_(controls)
{
    connect(c_.FileListBox1, &TFileListBox::doubleClick, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.Play, &QPushButton::clicked, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.Pause, &QPushButton::clicked, this, &TPlayerHandlers::PauseClick);
    connect(c_.Stop, &QPushButton::clicked, this, &TPlayerHandlers::StopClick);
    connect(c_.Timer1, &QTimer::timeout, this, &TPlayerHandlers::Timer1Timer);
}

void TPlayerHandlers::FileListBox1DblClick()
{
    if (player_.WinampIsPlaying() == 1)
        player_.WinampStop();

    // The player path is cut into words like a shell would, but no shell runs
    // it: the song's path is one argument whatever characters it holds.
    const QString playerPath = c_.Edit6->text();
    auto argv = SplitCommandWords(playerPath.toStdString());
    const std::string file = c_.FileListBox1->fileName();
    bool started = false;
    if (argv && !argv->empty()) {
        if (!file.empty())
            argv->push_back(ShortFormPath(file));
        started = StartDetached(*argv).error == 0;
    }
    // The window goes on either way; the status line says what did not start.
    if (!started) {
        startFailure_ = playerPath.trimmed().isEmpty() ? QStringLiteral("Cannot start: no player path")
                                                       : QStringLiteral("Cannot start %1").arg(playerPath);
        c_.StatusBar1->showMessage(startFailure_);
    } else if (!startFailure_.isEmpty() && c_.StatusBar1->currentMessage() == startFailure_) {
        c_.StatusBar1->clearMessage();
    }
    c_.Percents->show();
}

void TPlayerHandlers::PauseClick()
{
    player_.WinampPause();
}

void TPlayerHandlers::StopClick()
{
    player_.WinampStop();
    c_.Percents->hide();
}

void TPlayerHandlers::Timer1Timer()
{
    // The window's thread never waits on the player here: the link answers
    // from the player's latest answer, nothing while it has none.
    const auto progress = player_.LatestProgress();
    if (!progress || progress->playing != 1)
        return;
    c_.Percents->setValue(ProgressPercent(progress->positionMs, progress->lengthSeconds));
}

std::string TPlayerHandlers::ShortFormPath(const std::string& path)
{
    return path;
}

} // namespace pellucon
