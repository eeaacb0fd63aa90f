#pragma once
// The player's handlers over the window's controls: Play (also a double
// click or Enter on the file list), Pause, Stop and the timer that moves the
// gauge while a song plays.

#include <string>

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

    // Play: a playing song is stopped first (a paused one is not), then the
    // player path starts with the current file as its last argument.
    void FileListBox1DblClick();
    void PauseClick();
    void StopClick();
    // Moves the gauge to the player's latest progress while it plays.
    void Timer1Timer();

    // There are no short names here: the path as it is.
    static std::string ShortFormPath(const std::string& path);

private:
    PlayerOperations& player_;
    Controls c_;
    QString startFailure_;  // what the status line says about the last failed start
};

} // namespace pellucon
