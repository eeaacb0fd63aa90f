#pragma once
// The tag editor's controls bound to its model: every click and edit goes to
// the model, and the controls then show what it holds (texts, boxes, which
// fields and buttons are enabled, the channel, the bit rate, the proposed
// name). Save hands the model's edits to the save run, which writes them
// into every selected file and renames the files when asked; the status
// line and the gauge show its progress.

#include "text/CodePage.h"
#include "tags/TagEditorModel.h"

#include <array>
#include <string>

#include <QObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace pellucon {

class PlayerOperations;
class TFieldMarks;
class TFileListBox;
class TProgressPainter;

class TTagHandlers : public QObject {
    Q_OBJECT
public:
    // Binds the tag editor's controls of `form`, found by their object
    // names, and connects their events.
    TTagHandlers(PlayerOperations& player, QWidget& form);

    // The code page of tag texts: shown, marked and saved in it. A new page
    // shows the current file again.
    void SetCodePage(TCodePage page);
    // Which tag's texts an MP3 file with both shows; a new order shows the
    // current file again.
    void SetTagOrder(TTagOrder order);

    const TTagEditorModel& model() const { return model_; }

private:
    // The tag editor's controls, found by their object names.
    struct Controls {
        QWidget* Form1 = nullptr;  // the window, for repainting during a save
        TFileListBox* FileListBox1 = nullptr;
        std::array<QLineEdit*, kTagFieldCount> fields{};  // in TTagField order
        std::array<QCheckBox*, kTagFieldCount> Change{};  // the change boxes, by row
        std::array<QCheckBox*, 4> boxes{};                // Permission, Rename, flname, decyr
        QLineEdit* Edit8 = nullptr;                        // the proposed file name
        QLabel* Stereo = nullptr;
        QLabel* kbps = nullptr;
        QLabel* Label1 = nullptr;                          // "kbps"
        std::array<QPushButton*, 3> player{};             // Play, Stop, Pause
        QPushButton* Save = nullptr;
        QProgressBar* Percents = nullptr;
        QStatusBar* StatusBar1 = nullptr;
        QTimer* Timer1 = nullptr;
    };
    static Controls FindControls(QWidget& form);
    void ConnectControls();

    // Hands one event to the model, then shows its state; a failure shows
    // the error box after the controls show what was set before it.
    template <class Event>
    void Apply(Event&& event);
    // The controls show what the model holds.
    void ShowModel();
    void ShowTagNames();
    void SelectAllClick();
    void SaveAllClick();
    TTagSaveCallbacks WindowCallbacks(TProgressPainter& painter);

    PlayerOperations& player_;
    Controls c_;
    TTagEditorModel model_;
    TFieldMarks* marks_;
    bool showing_ = false;  // ShowModel runs: the controls report back
    std::string shownTags_;  // the tags the status line names
};

} // namespace pellucon
