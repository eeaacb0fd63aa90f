#pragma once
// The player's handlers over the window's controls: Play (also a double
// click or Enter on the file list), Pause, Stop and the timer that moves the
// gauge while a song plays.

#include <QObject>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace pellucon {

class PlayerOperations;
class TFileListBox;

class TPlayerHandlers : public QObject {
    Q_OBJECT
public:
    struct Controls {
        TFileListBox* FileListBox1;
        QLineEdit* Edit6;  // the player path
        QPushButton* Play;
        QPushButton* Pause;
        QPushButton* Stop;
        QProgressBar* Percents;
        QStatusBar* StatusBar1;
        QTimer* Timer1;
    };

    // Connects the handlers to the controls' events.
    TPlayerHandlers(PlayerOperations& player, const Controls& controls, QObject* parent);

    // Play (see PlayerOperations::Play) with the current file; the status
    // line names a player that did not start.
    void FileListBox1DblClick();
    void PauseClick();
    void StopClick();
    // Moves the gauge to the player's latest progress while it plays.
    void Timer1Timer();

private:
    PlayerOperations& player_;
    Controls c_;
    QString startFailure_;  // what the status line says about the last failed start
};

} // namespace pellucon
