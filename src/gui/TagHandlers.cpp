#include "gui/TagHandlers.h"

#include "browse/FolderEntries.h"
#include "gui/ControlText.h"
#include "gui/ErrorBox.h"
#include "gui/FieldMarks.h"
#include "gui/FileListBox.h"
#include "gui/FindControl.h"
#include "gui/ProgressPainter.h"
#include "gui/TimerHold.h"
#include "player/PlayerOperations.h"
#include "tags/SaveJournal.h"
#include "text/NameDisplay.h"

#include <stdexcept>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

namespace pellucon {

namespace {

constexpr std::array<const char*, kTagFieldCount> kFieldNames = {"Edit1", "Edit2",     "Edit3",
                                                                 "Edit4", "RichEdit1", "Edit5"};

// A check box of the editor and the model's value it shows and sets.
struct TBoxBinding {
    const char* name;
    bool (TTagEditorModel::*checked)() const;
    void (TTagEditorModel::*set)(bool checked);
};
constexpr std::array<TBoxBinding, 4> kBoxes = {{
    {"Permission", &TTagEditorModel::permissionChecked, &TTagEditorModel::SetPermission},
    {"Rename", &TTagEditorModel::renameChecked, &TTagEditorModel::SetRename},
    {"flname", &TTagEditorModel::withArtist, &TTagEditorModel::SetWithArtist},
    {"decyr", &TTagEditorModel::decodeCyrillic, &TTagEditorModel::SetDecodeCyrillic},
}};
constexpr std::size_t kPermission = 0;

} // namespace

TTagHandlers::Controls TTagHandlers::FindControls(QWidget& form)
{
    Controls c;
    static_assert(std::tuple_size_v<decltype(c.optionBoxes)> == kBoxes.size());
    c.form = &form;
    c.fileList = FindControl<TFileListBox>(form, "FileListBox1");
    for (std::size_t i = 0; i < kTagFieldCount; ++i) {
        c.fieldEdits[i] = FindControl<QLineEdit>(form, kFieldNames[i]);
        c.changeBoxes[i] = FindControl<QCheckBox>(form, ("Change" + std::to_string(i + 1)).c_str());
    }
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        c.optionBoxes[i] = FindControl<QCheckBox>(form, kBoxes[i].name);
    c.proposedNameEdit = FindControl<QLineEdit>(form, "Edit8");
    c.channelLabel = FindControl<QLabel>(form, "Stereo");
    c.bitRateLabel = FindControl<QLabel>(form, "kbps");
    c.bitRateUnitLabel = FindControl<QLabel>(form, "Label1");
    c.saveButton = FindControl<QPushButton>(form, "Save");
    c.playerButtons = {FindControl<QPushButton>(form, "Play"), FindControl<QPushButton>(form, "Stop"), FindControl<QPushButton>(form, "Pause")};
    c.progressGauge = FindControl<QProgressBar>(form, "Percents");
    c.statusLine = FindControl<QStatusBar>(form, "StatusBar1");
    c.progressTimer = FindControl<QTimer>(form, "Timer1");
    return c;
}

TTagHandlers::TTagHandlers(PlayerOperations& player, QWidget& form)
    : QObject(&form)
    , player_(player)
    , c_(FindControls(form))
    , model_([list = c_.fileList] {
        return TListSelection{list->fileName(), !list->selectedItems().isEmpty()};
    })
    , marks_(new TFieldMarks(this))
{
    // The boxes as they start: the stored settings may have checked some.
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        (model_.*kBoxes[i].set)(c_.optionBoxes[i]->isChecked());
    for (std::size_t i = 0; i < kTagFieldCount; ++i) {
        // The four texts an ID3v1 tag holds are 30 bytes wide.
        const auto field = static_cast<TTagField>(i);
        marks_->Watch(c_.fieldEdits[i], field != TTagField::Copyright && field != TTagField::FileText);
    }
    ConnectControls();
}

void TTagHandlers::ConnectControls()
{
    connect(c_.fileList, &TFileListBox::changed, this, [this] { Apply([&] { model_.SelectionChanged(); }); });
    for (std::size_t i = 0; i < kTagFieldCount; ++i) {
        connect(c_.changeBoxes[i], &QCheckBox::toggled, this,
                [this, i](bool checked) { Apply([&] { model_.SetChangeBox(i, checked); }); });
        connect(c_.fieldEdits[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            Apply([&] { model_.SetText(static_cast<TTagField>(i), text.toStdString()); });
        });
    }
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        connect(c_.optionBoxes[i], &QCheckBox::toggled, this,
                [this, set = kBoxes[i].set](bool checked) { Apply([&] { (model_.*set)(checked); }); });
    connect(FindControl<QPushButton>(*c_.form, "Button3"), &QPushButton::clicked, this, &TTagHandlers::SelectAllClick);
    connect(c_.saveButton, &QPushButton::clicked, this, &TTagHandlers::SaveAllClick);
}

template <class Event>
void TTagHandlers::Apply(Event&& event)
{
    try {
        event();
    } catch (const std::exception& error) {
        ShowModel();
        ShowErrorBox(error);
        return;
    }
    ShowModel();
}

void TTagHandlers::ShowModel()
{
    // Setting a control reports its new value back, which the model already
    // holds: those reports change nothing. The texts go first: a text that
    // the field keeps otherwise than given is taken as typed, and the
    // proposal, shown last, follows it.
    if (showing_)
        return;
    showing_ = true;
    for (std::size_t i = 0; i < kTagFieldCount; ++i) {
        const auto field = static_cast<TTagField>(i);
        SetText(c_.fieldEdits[i], model_.text(field));
        c_.fieldEdits[i]->setEnabled(model_.fieldEnabled(field));
    }
    for (std::size_t row = 0; row < kTagFieldCount; ++row) {
        c_.changeBoxes[row]->setChecked(model_.changeChecked(row));
        c_.changeBoxes[row]->setEnabled(model_.changeEnabled(row));
    }
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        c_.optionBoxes[i]->setChecked((model_.*kBoxes[i].checked)());
    c_.optionBoxes[kPermission]->setEnabled(model_.permissionEnabled());
    c_.saveButton->setEnabled(model_.saveEnabled());
    for (QPushButton* button : c_.playerButtons)
        button->setEnabled(model_.playerEnabled());
    c_.channelLabel->setText(QString::fromLatin1(model_.channelText()));
    c_.bitRateLabel->setText(ToQString(model_.bitRateText()));
    c_.bitRateUnitLabel->setVisible(model_.bitRateShown());
    marks_->SetMp3Current(model_.mp3Current());
    SetText(c_.proposedNameEdit, model_.proposal());
    ShowTagNames();
    showing_ = false;
}

void TTagHandlers::ShowTagNames()
{
    // The status line names the current file's tags when another file
    // comes up; a message of a run or a save stays until then.
    const std::string& names = model_.tagNames();
    if (names == shownTags_)
        return;
    const QString before = ToQString(shownTags_);
    shownTags_ = names;
    if (!names.empty())
        c_.statusLine->showMessage(ToQString(names));
    else if (c_.statusLine->currentMessage() == before)
        c_.statusLine->clearMessage();
}

void TTagHandlers::SetTagOrder(TTagOrder order)
{
    Apply([&] { model_.SetTagOrder(order); });
}

void TTagHandlers::SetCodePage(TCodePage page)
{
    marks_->SetCodePage(page);
    Apply([&] { model_.SetCodePage(page); });
}

void TTagHandlers::SelectAllClick()
{
    {
        // Selecting all shows no other file: the fields keep what they show.
        const QSignalBlocker blocker(c_.fileList);
        c_.fileList->selectAll();
    }
    Apply([&] { model_.AllSelected(); });
}

TTagSaveCallbacks TTagHandlers::WindowCallbacks(TProgressPainter& painter)
{
    TTagSaveCallbacks callbacks;
    callbacks.status = [&painter](const std::string& text) { painter.Status(text); };
    callbacks.gaugeVisible = [&painter](bool visible) { painter.GaugeVisible(visible); };
    callbacks.gauge = [&painter](int percent) { painter.Gauge(percent); };
    callbacks.vqfHeaderRead = [this](uint8_t channelByte) {
        model_.VqfHeaderRead(channelByte);
        ShowModel();
    };
    callbacks.fileSaved = [this](const TFileSaveResult& result) {
        model_.FileSaved(result);
        ShowModel();
    };
    return callbacks;
}

void TTagHandlers::SaveAllClick()
{
    player_.Stop();
    // The run keeps this thread until it ends: no input and no timer tick is
    // handled meanwhile, only the status line and the gauge are repainted.
    const TTimerHold hold(*c_.progressTimer);
    TProgressPainter painter(*c_.form, *c_.statusLine, *c_.progressGauge, model_.codePage());

    TTagSaveJob job;
    const std::string& folder = c_.fileList->directory();
    for (int row = 0; row < c_.fileList->count(); ++row)
        if (c_.fileList->item(row)->isSelected())
            job.paths.push_back(JoinPath(folder, c_.fileList->nameAt(row)));
    job.edits = model_.Edits();
    job.rename = model_.RenameRule();
    job.channel = model_.Channel();

    TTagSaveTally tally;
    ShowingErrors([&] {
        job.journal = DefaultSaveJournalPath();
        RunTagSave(job, WindowCallbacks(painter), tally);
    });
    painter.Flush();
    // The status line names the first kept file; its tooltip names them all.
    QStringList kept;
    for (const std::string& line : KeptNamesList(tally))
        kept << ToQString(ShownName(line, model_.codePage()));
    c_.statusLine->setToolTip(kept.join(QLatin1Char('\n')));
    // Also after a failure: the list must not show names that are gone.
    if (tally.NamesChanged)
        ShowingErrors([&] { c_.fileList->Reread(); });
}

} // namespace pellucon
