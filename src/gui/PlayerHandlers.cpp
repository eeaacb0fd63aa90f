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
    connect(c_.fileList, &TFileListBox::doubleClick, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.playButton, &QPushButton::clicked, this, &TPlayerHandlers::FileListBox1DblClick);
    connect(c_.pauseButton, &QPushButton::clicked, this, &TPlayerHandlers::PauseClick);
    connect(c_.stopButton, &QPushButton::clicked, this, &TPlayerHandlers::StopClick);
    connect(c_.progressTimer, &QTimer::timeout, this, &TPlayerHandlers::Timer1Timer);
}

void TPlayerHandlers::FileListBox1DblClick()
{
    const PlayStart start = player_.Play(c_.fileList->fileName());
    // The window goes on either way; the status line says what did not start.
    if (start != PlayStart::Started) {
        startFailure_ = start == PlayStart::NoPlayerPath ? QStringLiteral("Cannot start: no player path")
                                                         : QStringLiteral("Cannot start %1").arg(c_.playerPathEdit->text());
        c_.statusLine->showMessage(startFailure_);
    } else if (!startFailure_.isEmpty() && c_.statusLine->currentMessage() == startFailure_) {
        c_.statusLine->clearMessage();
    }
    c_.progressGauge->show();
}

void TPlayerHandlers::PauseClick()
{
    player_.Pause();
}

void TPlayerHandlers::StopClick()
{
    player_.Stop();
    c_.progressGauge->hide();
}

void TPlayerHandlers::Timer1Timer()
{
    // The window's thread never waits on the player here: the link answers
    // from the player's latest answer, nothing while it has none.
    const auto progress = player_.LatestProgress();
    if (!progress || progress->playing != 1)
        return;
    c_.progressGauge->setValue(ProgressPercent(progress->positionMs, progress->lengthSeconds));
}

} // namespace pellucon
