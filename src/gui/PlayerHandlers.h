#pragma once
// The player's handlers over the window's controls: Play (also a double
// click or Enter on the file list), Pause, Stop and the timer that moves the
// gauge while a song plays.

#include "player/PlayerGauge.h"

#include <QObject>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace pellucon {

class PlayerOperations;
class TFileListBox;

class TPlayerHandlers : public QObject {
    Q_OBJECT
public:
    // Binds the player's controls of `form`, found by their object names,
    // and connects the handlers to their events; a child of form.
    TPlayerHandlers(PlayerOperations& player, QWidget& form);

    // Play (see PlayerOperations::Play) with the current file; the status
    // line names a player that did not start, and the gauge is hidden.
    void FileListBox1DblClick();
    void PauseClick();
    void StopClick();
    // Moves the gauge to the player's latest progress while it plays, and
    // hides it once the player stopped by itself or went away.
    void Timer1Timer();

private:
    struct Controls {
        TFileListBox* fileList;
        QLineEdit* playerPathEdit;
        QPushButton* playButton;
        QPushButton* pauseButton;
        QPushButton* stopButton;
        QProgressBar* progressGauge;
        QStatusBar* statusLine;
        QTimer* progressTimer;
    };

    static Controls FindControls(QWidget& form);

    PlayerOperations& player_;
    Controls c_;
    PlayerGauge gauge_;
    QString startFailure_;  // what the status line says about the last failed start
};

} // namespace pellucon
