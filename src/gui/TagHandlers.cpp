#include "gui/TagHandlers.h"

#include "gui/ControlText.h"
#include "gui/ErrorBox.h"
#include "gui/FieldMarks.h"
#include "gui/FileListBox.h"
#include "platform/FolderEntries.h"
#include "gui/ProgressPainter.h"
#include "gui/TimerHold.h"
#include "player/PlayerOperations.h"
#include "tags/TagView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace pellucon {

TTagHandlers::TTagHandlers(PlayerOperations& player, const Controls& controls, QObject* parent)
    : QObject(parent)
    , player_(player)
    , c_(controls)
    , marks_(new TFieldMarks(this))
{
    for (QLineEdit* edit : {c_.Edit1, c_.Edit2, c_.Edit3, c_.RichEdit1})
        marks_->Watch(edit, true);
    for (QLineEdit* edit : {c_.Edit4, c_.Edit5})
        marks_->Watch(edit, false);

    connect(c_.FileListBox1, &TFileListBox::changed, this, &TTagHandlers::FileListBox1Change);
    connect(c_.Change[0], &QCheckBox::toggled, this, &TTagHandlers::Change1Click);
    connect(c_.Change[1], &QCheckBox::toggled, this, &TTagHandlers::Change2Click);
    connect(c_.Change[2], &QCheckBox::toggled, this, &TTagHandlers::Change3Click);
    connect(c_.Change[3], &QCheckBox::toggled, this, &TTagHandlers::Change4Click);
    connect(c_.Change[4], &QCheckBox::toggled, this, &TTagHandlers::Change5Click);
    connect(c_.Change[5], &QCheckBox::toggled, this, &TTagHandlers::Change6Click);
    connect(c_.Permission, &QCheckBox::toggled, this, &TTagHandlers::PermissionClick);
    connect(c_.Button3, &QPushButton::clicked, this, &TTagHandlers::Button3Click);
    connect(c_.flname, &QCheckBox::toggled, this, &TTagHandlers::flnameClick);
    connect(c_.decyr, &QCheckBox::toggled, this, &TTagHandlers::flnameClick);
    connect(c_.Edit1, &QLineEdit::textChanged, this, &TTagHandlers::flnameClick);
    connect(c_.Edit2, &QLineEdit::textChanged, this, &TTagHandlers::flnameClick);
    connect(c_.Rename, &QCheckBox::toggled, this, &TTagHandlers::RenameClick);
    connect(c_.Save, &QPushButton::clicked, this, &TTagHandlers::SaveAllClick);
}

void TTagHandlers::FileListBox1Change()
{
    const std::string file = c_.FileListBox1->fileName();
    const bool haveFile = !file.empty();
    for (QPushButton* button : {c_.Play, c_.Stop, c_.Pause})
        button->setEnabled(haveFile);
    UpdateSaveButton();
    c_.Permission->setChecked(false);
    marks_->SetMp3Current(haveFile && SongFileType(file) == TSongFileType::MP3);

    if (!haveFile) {
        failedFile_.clear();
        for (QLineEdit* edit : {c_.Edit1, c_.Edit2, c_.Edit3, c_.Edit4, c_.Edit5, c_.RichEdit1, c_.Edit8})
            edit->clear();
        c_.kbps->clear();
        c_.Stereo->clear();
        c_.Change[3]->setEnabled(true);
        c_.Change[5]->setEnabled(true);
        c_.Label1->hide();
        return;
    }
    // A file that cannot be read ends the display with the error box; the
    // fields already set keep what they got. One click reports a change more
    // than once: the same file failing again shows no second box.
    try {
        const TSongRead read = ReadTagView(file);
        std::string proposal;
        if (read.type == TSongFileType::MP3) {
            ShowMp3(read);
            proposal = Proposal(".mp3");
        } else if (read.type == TSongFileType::VQF) {
            ShowVqf(read);
            proposal = Proposal(".vqf");
        }
        SetText(c_.Edit8, proposal);
        failedFile_.clear();
    } catch (const std::exception& error) {
        if (failedFile_ != file)
            ShowErrorBox(error);
        failedFile_ = file;
    }
}

void TTagHandlers::SetCodePage(TCodePage page)
{
    if (page == page_)
        return;
    page_ = page;
    marks_->SetCodePage(page);
    FileListBox1Change();
}

std::string TTagHandlers::Shown(const std::string& raw) const
{
    return DecodeTagText(raw, page_);
}

std::string TTagHandlers::Stored(const QLineEdit* edit) const
{
    return EncodeTagText(Text(edit), page_);
}

void TTagHandlers::ShowMp3(const TSongRead& read)
{
    // A file that is no MPEG audio shows nothing rather than the previous
    // file's texts; a save would still write a tag into it.
    SetText(c_.Edit1, Shown(read.texts.title));
    SetText(c_.Edit2, Shown(read.texts.artist));
    SetText(c_.Edit3, Shown(read.texts.album));
    SetText(c_.RichEdit1, Shown(read.texts.comment));
    for (QLineEdit* edit : {c_.Edit4, c_.Edit5}) {
        edit->clear();
        edit->setEnabled(false);
    }
    c_.Change[3]->setEnabled(false);
    c_.Change[5]->setEnabled(false);
    c_.Stereo->clear();
    if (read.isMpegAudio) {
        c_.kbps->setText(QString::number(read.bitRate));
        c_.Label1->show();
    } else {
        c_.kbps->clear();
        c_.Label1->hide();
    }
}

void TTagHandlers::ShowVqf(const TSongRead& read)
{
    ShowChannel(read.channelByte);
    SetText(c_.Edit1, Shown(read.texts.title));
    SetText(c_.Edit2, Shown(read.texts.artist));
    SetText(c_.Edit3, Shown(read.texts.album));
    SetText(c_.Edit4, Shown(read.texts.copyright));
    SetText(c_.Edit5, Shown(read.texts.fileText));
    SetText(c_.RichEdit1, Shown(read.texts.comment));
    if (read.texts.hasFileChunk) {
        c_.Permission->setChecked(true);  // its rule enables Edit5
        if (!c_.Change[5]->isChecked())
            c_.Edit5->setEnabled(false);
    }
    c_.Change[3]->setEnabled(true);
    if (c_.Change[3]->isChecked())
        c_.Edit4->setEnabled(true);
    c_.Change[5]->setEnabled(true);
    c_.kbps->setText(QString::number(read.bitRate));
    c_.Label1->show();
}

void TTagHandlers::ShowChannel(uint8_t channelByte)
{
    if (const char* text = ChannelText(channelByte))
        c_.Stereo->setText(QString::fromLatin1(text));
}

std::string TTagHandlers::Proposal(const char* extension) const
{
    return ComposeFileName(Text(c_.Edit1), Text(c_.Edit2), c_.flname->isChecked(), c_.decyr->isChecked()) +
           extension;
}

void TTagHandlers::UpdateSaveButton()
{
    if (c_.FileListBox1->selectedItems().isEmpty() && c_.FileListBox1->fileName().empty()) {
        c_.Save->setEnabled(false);
        return;
    }
    c_.Save->setEnabled(AnyBoxChecked());
}

bool TTagHandlers::AnyBoxChecked() const
{
    // A checked box counts even while it is disabled.
    bool any = c_.Rename->isChecked();
    for (const QCheckBox* box : c_.Change)
        any = any || box->isChecked();
    return any;
}

void TTagHandlers::ChangeRowClick(std::size_t row)
{
    static constexpr std::array<QLineEdit* Controls::*, 5> kFields = {
        &Controls::Edit1, &Controls::Edit2, &Controls::Edit3, &Controls::Edit4, &Controls::RichEdit1};
    (c_.*kFields[row])->setEnabled(c_.Change[row]->isChecked());
    UpdateSaveButton();
}

void TTagHandlers::Change6Click()
{
    if (!c_.Change[5]->isChecked()) {
        c_.Permission->setEnabled(false);
        c_.Edit5->setEnabled(false);
    } else {
        c_.Permission->setEnabled(true);
        if (c_.Permission->isChecked())
            c_.Edit5->setEnabled(true);
    }
    UpdateSaveButton();
}

void TTagHandlers::PermissionClick()
{
    c_.Edit5->setEnabled(c_.Permission->isChecked());
}

void TTagHandlers::Button3Click()
{
    {
        // Selecting all shows no other file: the fields keep what they show.
        const QSignalBlocker blocker(c_.FileListBox1);
        c_.FileListBox1->selectAll();
    }
    if (c_.FileListBox1->selectedItems().isEmpty())
        return;
    c_.Save->setEnabled(AnyBoxChecked());
}

void TTagHandlers::flnameClick()
{
    const std::string file = c_.FileListBox1->fileName();
    if (file.empty())
        return;
    const TSongFileType type = SongFileType(file);
    if (type == TSongFileType::Neither)
        return;
    const std::string title = Text(c_.Edit1);
    const std::string artist = Text(c_.Edit2);
    const bool withArtist = c_.flname->isChecked();
    // An empty title (and, with the artist, an empty artist too) keeps the
    // last proposal that had content.
    if (title.empty() && (!withArtist || artist.empty()))
        return;
    c_.Edit8->setText(ToQString(
        ComposeFileName(title, artist, withArtist, c_.decyr->isChecked()) + LowerCaseExtension(type)));
}

TTagEdits TTagHandlers::EditsFromControls() const
{
    // A checked box counts even while it is disabled.
    TTagEdits edits;
    if (c_.Change[0]->isChecked())
        edits.title = Stored(c_.Edit1);
    if (c_.Change[1]->isChecked())
        edits.artist = Stored(c_.Edit2);
    if (c_.Change[2]->isChecked())
        edits.album = Stored(c_.Edit3);
    if (c_.Change[3]->isChecked())
        edits.copyright = Stored(c_.Edit4);
    if (c_.Change[4]->isChecked())
        edits.comment = Stored(c_.RichEdit1);
    if (c_.Change[5]->isChecked())
        edits.fileChunk = TFileChunkEdit{c_.Permission->isChecked(), Stored(c_.Edit5)};
    return edits;
}

TRenameRule TTagHandlers::RenameRuleFromControls() const
{
    TRenameRule rule;
    rule.enabled = c_.Rename->isChecked();
    rule.withArtist = c_.flname->isChecked();
    rule.decodeCyrillic = c_.decyr->isChecked();
    rule.codePage = page_;
    return rule;
}

TChannelState TTagHandlers::ChannelShown() const
{
    return TChannelState{c_.Stereo->text() == QLatin1String("Stereo")};
}

TTagSaveCallbacks TTagHandlers::WindowCallbacks(TProgressPainter& painter)
{
    TTagSaveCallbacks callbacks;
    callbacks.status = [&painter](const std::string& text) { painter.Status(text); };
    callbacks.gaugeVisible = [&painter](bool visible) { painter.GaugeVisible(visible); };
    callbacks.gauge = [&painter](int percent) { painter.Gauge(percent); };
    callbacks.vqfHeaderRead = [this](uint8_t channelByte) {
        ShowChannel(channelByte);
        c_.Change[3]->setEnabled(true);
        c_.Change[5]->setEnabled(true);
    };
    callbacks.fileSaved = [this](const TFileSaveResult& result) {
        SetText(c_.Edit8, result.proposal);
        if (RenameAttempted(result.rename.outcome))
            NamesChanged = true;
    };
    return callbacks;
}

void TTagHandlers::SaveAllClick()
{
    NamesChanged = false;
    player_.WinampStop();
    // The run keeps this thread until it ends: no input and no timer tick is
    // handled meanwhile, only the status line and the gauge are repainted.
    const TTimerHold hold(*c_.Timer1);
    TProgressPainter painter(*c_.Form1, *c_.StatusBar1, *c_.Percents, page_);

    TTagSaveJob job;
    const std::string& folder = c_.FileListBox1->directory();
    for (int row = 0; row < c_.FileListBox1->count(); ++row)
        if (c_.FileListBox1->item(row)->isSelected())
            job.paths.push_back(JoinPath(folder, c_.FileListBox1->nameAt(row)));
    job.edits = EditsFromControls();
    job.rename = RenameRuleFromControls();
    job.channel = ChannelShown();

    TTagSaveTally tally;
    ShowingErrors([&] { RunTagSave(job, WindowCallbacks(painter), tally); });
    painter.Flush();
    // Also after a failure: the list must not show names that are gone.
    if (NamesChanged)
        ShowingErrors([&] { c_.FileListBox1->Reread(); });
}

void TTagHandlers::SaveClick(const std::string& path)
{
    TProgressPainter painter(*c_.Form1, *c_.StatusBar1, *c_.Percents, page_);
    TChannelState channel = ChannelShown();
    SaveTagFile(path, EditsFromControls(), RenameRuleFromControls(), channel, WindowCallbacks(painter));
    painter.Flush();
}

} // namespace pellucon
