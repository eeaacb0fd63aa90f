#pragma once
// TForm1, the program's one window: the folder, drive and file lists, the tag
// editor, the template rows, the generator options, the buttons, the gauge and
// the status line, and the handlers that tie them to the core.

#include "player/PlayerLink.h"
#include "player/PlayerOperations.h"
#include "settings/StoredSettings.h"
#include "songlist/GenerationRun.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace pellucon {

class SettingsStore;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TPlayerHandlers;
class TTagHandlers;
class TRadioGroup;
class TTagCodePageMenu;
class TTagOrderMenu;
class TWindowScaleMenu;
class TUndoLastSave;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Makes the window's settings store when it is first needed.
    using SettingsStoreFactory = std::function<std::unique_ptr<SettingsStore>()>;
    // The user's settings file ($XDG_CONFIG_HOME/pellucon/settings.ini).
    static SettingsStoreFactory UserSettingsStore();

    // The window talks to the player through `playerLink`: the program hands
    // in the session bus's, tests their own; by default there is no player.
    // Its settings store comes from `makeSettings`.
    explicit TForm1(std::unique_ptr<PlayerLink> playerLink = std::make_unique<NoPlayerLink>(),
                    SettingsStoreFactory makeSettings = UserSettingsStore(), QWidget* parent = nullptr);
    ~TForm1() override;

    // The first activation's handler: settings store, OutputDir, scan flags,
    // then the stored values into the controls or the first-run store.
    void Init();
    // The three linked lists.
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    // The generator options.
    void ChangeMask();
    void FormatClick();
    void headersClick();
    // "Generate!", "Save settings", "Restore default".
    void Initialize();
    void SaveSettings();
    void RestoreSettings();

    // Sets one control to a stored value, by the rule on changes made by the
    // program: a value that differs runs the control's handler.
    void ApplySetting(const SettingDef& def, const SettingValue& value);
    // The 39 control values as they stand.
    StoredSettings CaptureSettings() const;

    // The code page of tag texts: shown and saved in it, and listed by
    // "Generate!". Choosing it in the window's context menu sets it, shows
    // the current file again and writes the setting "codepage" at once.
    TCodePage codePage() const { return codePage_; }
    void SetCodePage(TCodePage page);
    TTagCodePageMenu& codePageMenu() { return *codePageMenu_; }

    // The player operations, for every handler that commands the player.
    PlayerOperations& player() { return player_; }
    // Play, Pause, Stop and the timer's tick.
    TPlayerHandlers& playerHandlers() { return *playerHandlers_; }
    // The tag editor: display, edit rules, proposal, Save.
    TTagHandlers& tagHandlers() { return *tagHandlers_; }

    TRunState& runState() { return runState_; }
    bool initRan() const { return initRan_; }
    const std::string& startFolder() const { return startFolder_; }
    const std::string& fileListMask() const;

    // How long after the first show Init runs when no activation has come
    // (an X server without a window manager activates a window only when the
    // pointer enters it).
    static constexpr int kActivationGraceMs = 300;

signals:
    void closed();
    // The first activation's handler has run: the stored settings are in.
    void activated();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void RunInitOnce();
    void SetHeaderControlsEnabled(bool enabled);
    void SetRowControlsEnabled(bool enabled);
    void CodePageChosen(TCodePage page);
    void SetTagOrder(TTagOrder order);
    void TagOrderChosen(TTagOrder order);

    // Runs a handler's body; a failure shows the error box and ends only it.
    template <class Body>
    void Guard(Body&& body);

    std::unique_ptr<PlayerLink> playerLink_;
    PlayerOperations player_;
    TPlayerHandlers* playerHandlers_ = nullptr;  // a child of the window
    TTagHandlers* tagHandlers_ = nullptr;        // a child of the window
    // The store, made and opened (its folder created) on first use; a
    // failure raises and leaves none.
    SettingsStore& Settings();

    SettingsStoreFactory makeSettings_;
    std::unique_ptr<SettingsStore> settings_;
    TRunState runState_;
    TCodePage codePage_ = kDefaultCodePage;
    TTagCodePageMenu* codePageMenu_ = nullptr;
    TTagOrderMenu* tagOrderMenu_ = nullptr;
    TWindowScaleMenu* windowScaleMenu_ = nullptr;
    TUndoLastSave* undoLastSave_ = nullptr;
    std::string startFolder_;
    bool shownOnce_ = false;
    bool initRan_ = false;


    // The controls; each keeps its object name (the layout, the settings table
    // and the tests find it by that name).
    TDirectoryListBox* folderList = nullptr;
    TDriveComboBox* driveBox = nullptr;
    TFileListBox* fileList = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QLineEdit* albumEdit = nullptr;
    QLineEdit* copyrightEdit = nullptr;
    QLineEdit* commentEdit = nullptr;
    QLineEdit* fileTextEdit = nullptr;
    QLineEdit* proposedNameEdit = nullptr;
    QLineEdit* playerPathEdit = nullptr;
    std::array<QCheckBox*, 6> changeBoxes{};
    QCheckBox* permissionBox = nullptr;
    QCheckBox* renameBox = nullptr;
    QCheckBox* composeNameBox = nullptr;
    QCheckBox* decodeCyrillicBox = nullptr;
    QLabel* channelLabel = nullptr;
    QLabel* bitRateLabel = nullptr;
    QLabel* bitRateUnitLabel = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* saveButton = nullptr;
    std::array<QLineEdit*, 8> headerFragments{};
    std::array<QComboBox*, 7> headerChoiceBoxes{};
    std::array<QLineEdit*, 8> rowFragments{};
    std::array<QComboBox*, 7> rowChoiceBoxes{};
    TRadioGroup* maskGroup = nullptr;
    TRadioGroup* formatGroup = nullptr;
    QCheckBox* headersBox = nullptr;
    QCheckBox* sortBox = nullptr;
    QCheckBox* composeAuthorBox = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* saveSettingsButton = nullptr;
    QPushButton* restoreSettingsButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* stopButton = nullptr;
    QProgressBar* progressGauge = nullptr;
    QStatusBar* statusLine = nullptr;
    QTimer* progressTimer = nullptr;
};

} // namespace pellucon
