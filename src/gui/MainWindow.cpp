// TForm1's start-up and handlers.

#include "gui/MainWindow.h"

#include "formats/FileNameComposer.h"
#include "formats/Text.h"
#include "gui/ControlText.h"
#include "gui/DirectoryListBox.h"
#include "gui/DriveComboBox.h"
#include "gui/ErrorBox.h"
#include "gui/FileListBox.h"
#include "gui/FolderFollower.h"
#include "gui/PlayerHandlers.h"
#include "gui/ProgressPainter.h"
#include "gui/RadioGroup.h"
#include "gui/SettingControls.h"
#include "gui/TagCodePageMenu.h"
#include "gui/TagOrderMenu.h"
#include "gui/UndoLastSave.h"
#include "gui/TagHandlers.h"
#include "gui/TimerHold.h"
#include "gui/WindowKeys.h"
#include "gui/WindowScaleMenu.h"
#include "platform/IoError.h"
#include "platform/Paths.h"
#include "settings/CodePageSetting.h"
#include "settings/TagOrderSetting.h"
#include "settings/WindowScale.h"
#include "settings/SettingsStore.h"
#include "songlist/RunOptionsFromSettings.h"
#include "songlist/SkippedFolders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <exception>

namespace pellucon {

namespace {

// What the file list shows for each song type the Mask group selects.
const char* FileListMaskOf(TScanMask mask)
{
    switch (mask) {
    case TScanMask::Mp3: return "*.MP3";
    case TScanMask::Vqf: return "*.VQF";
    case TScanMask::Both:
    case TScanMask::None: break;
    }
    return "*.VQF;*.MP3";
}

// The folder the window starts in: the current folder, or the root when that
// is gone (the error says why the lists show the root).
std::string StartFolder()
{
    try {
        return CurrentFolder();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
        return "/";
    }
}

} // namespace

TForm1::SettingsStoreFactory TForm1::UserSettingsStore()
{
    return [] { return std::make_unique<SettingsStore>(); };
}

TForm1::TForm1(std::unique_ptr<PlayerLink> playerLink, SettingsStoreFactory makeSettings, QWidget* parent)
    : QWidget(parent)
    , playerLink_(playerLink ? std::move(playerLink) : std::make_unique<NoPlayerLink>())
    , player_(*playerLink_, [this] { return Text(playerPathEdit); })
    , makeSettings_(makeSettings ? std::move(makeSettings) : UserSettingsStore())
{
    startFolder_ = StartFolder();
    CreateControls();
    try {
        folderList->setDirectory(startFolder_);
        driveBox->setDrive(DriveRootOf(startFolder_));
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
    ConnectHandlers();
    codePageMenu_ = new TTagCodePageMenu(*this, [this](TCodePage page) { CodePageChosen(page); });
    tagOrderMenu_ = new TTagOrderMenu(*codePageMenu_->menu(), [this](TTagOrder order) { TagOrderChosen(order); });
    tagOrderMenu_->setCurrent(kDefaultTagOrder);
    // The scale is written the moment it is chosen: the next start reads it.
    windowScaleMenu_ = new TWindowScaleMenu(*codePageMenu_->menu(), [this](const std::string& text) {
        Guard([&] { Settings().WriteString(kSettingsSection, kWindowScaleSettingName, text); });
    });
    undoLastSave_ = new TUndoLastSave(*this, *codePageMenu_->menu(), [this] { return codePage_; });
    SetErrorBoxCodePage(codePage_);
}

// The error box outlives the window; the next window starts from the default.
TForm1::~TForm1() { SetErrorBoxCodePage(kDefaultCodePage); }

void TForm1::SetCodePage(TCodePage page)
{
    codePageMenu_->setCurrent(page);
    if (page == codePage_)
        return;
    codePage_ = page;
    // Names are shown in the tag code page everywhere in the window.
    fileList->setCodePage(page);
    folderList->setCodePage(page);
    SetErrorBoxCodePage(page);
    tagHandlers_->SetCodePage(page);
}

void TForm1::CodePageChosen(TCodePage page)
{
    SetCodePage(page);
    Guard([&] {
        StoreCodePageSetting(Settings(), page);
    });
}

void TForm1::SetTagOrder(TTagOrder order)
{
    tagOrderMenu_->setCurrent(order);
    tagHandlers_->SetTagOrder(order);
}

void TForm1::TagOrderChosen(TTagOrder order)
{
    SetTagOrder(order);
    Guard([&] { StoreTagOrderSetting(Settings(), TagOrderWord(order)); });
}

SettingsStore& TForm1::Settings()
{
    if (!settings_) {
        std::unique_ptr<SettingsStore> store = makeSettings_();
        store->Open();
        settings_ = std::move(store);
    }
    return *settings_;
}

const std::string& TForm1::fileListMask() const
{
    return fileList->mask();
}

void TForm1::ConnectHandlers()
{
    tagHandlers_ = new TTagHandlers(player_, *this);
    connect(driveBox, &TDriveComboBox::changed, this, &TForm1::DriveComboBox1Change);
    connect(folderList, &TDirectoryListBox::changed, this, &TForm1::DirectoryListBox1Change);
    connect(maskGroup, &TRadioGroup::clicked, this, &TForm1::ChangeMask);
    connect(formatGroup, &TRadioGroup::clicked, this, &TForm1::FormatClick);
    connect(headersBox, &QCheckBox::toggled, this, &TForm1::headersClick);
    connect(generateButton, &QPushButton::clicked, this, &TForm1::Initialize);
    connect(saveSettingsButton, &QPushButton::clicked, this, &TForm1::SaveSettings);
    connect(restoreSettingsButton, &QPushButton::clicked, this, &TForm1::RestoreSettings);
    playerHandlers_ = new TPlayerHandlers(player_, *this);
    new TFolderFollower(*fileList);
    new TWindowKeys(*this);
}

template <class Body>
void TForm1::Guard(Body&& body)
{
    ShowingErrors(std::forward<Body>(body));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Coming onto the screen, the file list reads its folder and the drive box
    // selects the current drive; both report their change.
    Guard([&] { fileList->Reread(); });
    driveBox->ReportChange();
    QTimer::singleShot(kActivationGraceMs, this, [this] { RunInitOnce(); });
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunInitOnce();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Nothing is saved on the way out.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TForm1::RunInitOnce()
{
    if (initRan_ || !shownOnce_)
        return;
    initRan_ = true;
    Init();
    emit activated();
}

void TForm1::Init()
{
    bool opened = false;
    Guard([&] {
        Settings();
        opened = true;
    });
    // Set up even when the store failed, so that a run still has a place to
    // write to and takes both song types.
    runState_.OutputDir = folderList->directory() + "/";
    runState_.ScanMP3 = true;
    runState_.ScanVQF = true;
    if (!opened)
        return;
    Guard([&] {
        if (settings_->IsCreated())
            LoadStoredSettings(*settings_, [this](const SettingDef& def, const SettingValue& value) { ApplySetting(def, value); });
        else
            StoreSettings(*settings_, CaptureSettings());
        SetCodePage(ReadCodePageSetting(*settings_));
        SetTagOrder(TagOrderFromWord(ReadTagOrderSetting(*settings_)).value_or(kDefaultTagOrder));
    });
}

void TForm1::ApplySetting(const SettingDef& def, const SettingValue& value)
{
    ApplySettingControl(*this, def, value);
}

StoredSettings TForm1::CaptureSettings() const
{
    return CaptureSettingControls(*this);
}

void TForm1::DriveComboBox1Change()
{
    Guard([&] {
        folderList->setDrive(driveBox->drive());
        fileList->setDirectory(folderList->directory());
    });
}

void TForm1::DirectoryListBox1Change()
{
    Guard([&] { fileList->setDirectory(folderList->directory()); });
}

void TForm1::ChangeMask()
{
    const TScanMask mask = ScanMaskOfIndex(maskGroup->itemIndex());
    if (mask == TScanMask::None)
        return;
    // A folder that can no longer be read is reported, but the flags still
    // follow the selection, so that the next run takes what the group shows.
    std::exception_ptr failure;
    try {
        fileList->setMask(FileListMaskOf(mask));
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    ApplyScanMask(mask, runState_);
    if (failure)
        Guard([&] { std::rethrow_exception(failure); });
}

void TForm1::SetHeaderControlsEnabled(bool enabled)
{
    for (QLineEdit* edit : headerFragments)
        edit->setEnabled(enabled);
    for (QComboBox* box : headerChoiceBoxes)
        box->setEnabled(enabled);
}

void TForm1::SetRowControlsEnabled(bool enabled)
{
    for (QLineEdit* edit : rowFragments)
        edit->setEnabled(enabled);
    for (QComboBox* box : rowChoiceBoxes)
        box->setEnabled(enabled);
}

void TForm1::FormatClick()
{
    switch (ListFormatOfIndex(formatGroup->itemIndex())) {
    case TListFormat::Html:
        if (headersBox->isChecked())
            SetHeaderControlsEnabled(true);
        SetRowControlsEnabled(true);
        break;
    case TListFormat::Text:
        SetHeaderControlsEnabled(false);
        SetRowControlsEnabled(false);
        break;
    case TListFormat::None:
        break;
    }
}

void TForm1::headersClick()
{
    if (ListFormatOfIndex(formatGroup->itemIndex()) != TListFormat::Html)
        return;
    SetHeaderControlsEnabled(headersBox->isChecked());
}

void TForm1::Initialize()
{
    TRunOptions options = RunOptionsFromSettings(CaptureSettings(), folderList->directory());
    options.codePage = codePage_;

    // The run keeps this thread until it ends: no input and no timer tick is
    // handled meanwhile, only the status line and the gauge are repainted.
    const TTimerHold hold(*progressTimer);
    TProgressPainter painter(*this, *statusLine, *progressGauge, codePage_);
    TRunCallbacks callbacks;
    callbacks.status = [&](const std::string& text) { painter.Status(text); };
    callbacks.gaugeVisible = [&](bool visible) { painter.GaugeVisible(visible); };
    callbacks.gauge = [&](int percent) { painter.Gauge(percent); };
    TSkippedFolders skipped;
    callbacks.folderSkipped = [&](const std::string& folder, const EInOutError& error) {
        skipped.Add(folder, error);
        painter.Status("Skipped " + folder + ": " + error.what(), true);
    };
    callbacks.outputBusy = [&](const std::string& folder) {
        painter.Status("Waiting for another run writing into " + folder + " ...", true);
    };
    bool finished = false;
    Guard([&] {
        RunGeneration(runState_, options, callbacks);
        finished = true;
    });
    // A list without the skipped folders is not the whole tree: the status
    // line keeps saying so.
    if (finished)
        painter.Status(skipped.count() == 0 ? RunFinishedText(runState_, options) : skipped.FinishedText());
    painter.Flush();
}

void TForm1::SaveSettings()
{
    Guard([&] {
        StoreSettings(Settings(), CaptureSettings());
    });
}

void TForm1::RestoreSettings()
{
    Guard([&] {
        ApplyStoredSettings(StoredSettings::BuiltInDefaults(),
                            [this](const SettingDef& def, const SettingValue& value) { ApplySetting(def, value); });
    });
}

} // namespace pellucon
