#pragma once
// The tag editor's handlers over the window's controls: the display of the
// current file's tag on every selection change, the rules that unlock the
// edit fields and the Save button, "Select All", the proposed file name, and
// Save, which writes the checked fields into every selected file through the
// tag editor's core and renames the files when asked.

#include "tags/TagSave.h"
#include "tags/TagView.h"
#include "text/CodePage.h"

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
    struct Controls {
        QWidget* Form1;  // the window, for repainting during a save
        TFileListBox* FileListBox1;
        QLineEdit* Edit1;      // title
        QLineEdit* Edit2;      // artist / author
        QLineEdit* Edit3;      // album
        QLineEdit* Edit4;      // copyright (VQF)
        QLineEdit* RichEdit1;  // comment
        QLineEdit* Edit5;      // the VQF "FILE" text
        QLineEdit* Edit8;      // the proposed file name
        std::array<QCheckBox*, 6> Change;
        QCheckBox* Permission;
        QCheckBox* Rename;
        QCheckBox* flname;
        QCheckBox* decyr;
        QLabel* Stereo;
        QLabel* kbps;
        QLabel* Label1;
        QPushButton* Button3;  // "Select All"
        QPushButton* Save;
        QPushButton* Play;
        QPushButton* Stop;
        QPushButton* Pause;
        QProgressBar* Percents;
        QStatusBar* StatusBar1;
        QTimer* Timer1;
    };

    // Connects the handlers to the controls' events.
    TTagHandlers(PlayerOperations& player, const Controls& controls, QObject* parent);

    // Selection change of the file list: shows the current file's texts.
    void FileListBox1Change();
    void UpdateSaveButton();
    void Change1Click() { ChangeRowClick(0); }
    void Change2Click() { ChangeRowClick(1); }
    void Change3Click() { ChangeRowClick(2); }
    void Change4Click() { ChangeRowClick(3); }
    void Change5Click() { ChangeRowClick(4); }
    void Change6Click();
    void PermissionClick();
    void Button3Click();
    void flnameClick();
    void RenameClick() { UpdateSaveButton(); }
    void SaveAllClick();
    // Saves one file with the fields as the controls hold them, as the run
    // does for each selected entry; a failure raises.
    void SaveClick(const std::string& path);

    bool namesChanged() const { return NamesChanged; }

    // The code page of tag texts: shown, marked and saved in it. A new page
    // shows the current file again.
    void SetCodePage(TCodePage page);

private:
    void ChangeRowClick(std::size_t row);
    bool AnyBoxChecked() const;
    void ShowMp3(const TSongRead& read);
    void ShowVqf(const TSongRead& read);
    void ShowChannel(uint8_t channelByte);
    std::string Proposal(const char* extension) const;
    TTagEdits EditsFromControls() const;
    TRenameRule RenameRuleFromControls() const;
    TChannelState ChannelShown() const;
    // Tag bytes are shown decoded; what the user types is stored encoded back.
    std::string Shown(const std::string& raw) const;
    std::string Stored(const QLineEdit* edit) const;
    TTagSaveCallbacks WindowCallbacks(TProgressPainter& painter);

    PlayerOperations& player_;
    Controls c_;
    TFieldMarks* marks_;
    TCodePage page_ = kDefaultCodePage;
    std::string failedFile_;  // the current file, when showing it failed
    bool NamesChanged = false;  // a rename was attempted in the last save run
};

} // namespace pellucon
