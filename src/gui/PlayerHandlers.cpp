#include "gui/PlayerHandlers.h"

#include "gui/FileListBox.h"
#include "gui/FindControl.h"
#include "player/PlayerOperations.h"
#include "player/Progress.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace pellucon {

TPlayerHandlers::Controls TPlayerHandlers::FindControls(QWidget& form)
{
    return {FindControl<TFileListBox>(form, "FileListBox1"), FindControl<QLineEdit>(form, "Edit6"),
            FindControl<QPushButton>(form, "Play"),          FindControl<QPushButton>(form, "Pause"),
            FindControl<QPushButton>(form, "Stop"),          FindControl<QProgressBar>(form, "Percents"),
            FindControl<QStatusBar>(form, "StatusBar1"),     FindControl<QTimer>(form, "Timer1")};
}

TPlayerHandlers::TPlayerHandlers(PlayerOperations& player, QWidget& form)
    : QObject(&form)
    , player_(player)
    , c_(FindControls(form))
{
    connect(c_.FileListBox1, &TFileListBox::doubleClick, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.Play, &QPushButton::clicked, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.Pause, &QPushButton::clicked, this, &TPlayerHandlers::PauseClick);
    connect(c_.Stop, &QPushButton::clicked, this, &TPlayerHandlers::StopClick);
    connect(c_.Timer1, &QTimer::timeout, this, &TPlayerHandlers::Timer1Timer);
}

void TPlayerHandlers::FileListBox1DblClick()
{
    const PlayStart start = player_.Play(c_.FileListBox1->fileName());
    // The window goes on either way; the status line says what did not start.
    if (start != PlayStart::Started) {
        startFailure_ = start == PlayStart::NoPlayerPath ? QStringLiteral("Cannot start: no player path")
                                                         : QStringLiteral("Cannot start %1").arg(c_.Edit6->text());
        c_.StatusBar1->showMessage(startFailure_);
    } else if (!startFailure_.isEmpty() && c_.StatusBar1->currentMessage() == startFailure_) {
        c_.StatusBar1->clearMessage();
    }
    c_.Percents->show();
}

void TPlayerHandlers::PauseClick()
{
    player_.Pause();
}

void TPlayerHandlers::StopClick()
{
    player_.Stop();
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

} // namespace pellucon
