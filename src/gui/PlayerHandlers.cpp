#include "gui/PlayerHandlers.h"

#include "gui/FileListBox.h"
#include "gui/FindControl.h"
#include "player/PlayerOperations.h"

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
    const PlayResult result = player_.Play(c_.fileList->fileName());
    // The window goes on either way; the status line says what did not
    // start, and the gauge shows nothing of a player that is not there.
    if (result.start != PlayStart::Started) {
        startFailure_ = QString::fromStdString(PlayResultText(result, c_.playerPathEdit->text().toStdString()));
        c_.statusLine->showMessage(startFailure_);
        c_.progressGauge->hide();
        return;
    }
    if (!startFailure_.isEmpty() && c_.statusLine->currentMessage() == startFailure_)
        c_.statusLine->clearMessage();
    gauge_.Played(PlayerGauge::Clock::now());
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
    const PlayerGauge::Step step = gauge_.Tick(player_.LatestProgress(), PlayerGauge::Clock::now());
    switch (step.action) {
    case PlayerGauge::Action::Leave: break;
    case PlayerGauge::Action::Move: c_.progressGauge->setValue(step.percent); break;
    case PlayerGauge::Action::Hide: c_.progressGauge->hide(); break;
    }
}

} // namespace pellucon
