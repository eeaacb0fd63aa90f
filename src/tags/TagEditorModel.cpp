/*
 * Holds what a tag editor shows and allows: texts, bit rate, channel, proposed name, and which
 * boxes, fields and buttons are enabled. SelectionChanged reads the current file and fills this
 * through ShowMp3 or ShowVqf; the Set methods then take changes, and each returns at once when its
 * value is already set. Edits and RenameRule turn the state into what a save needs, and FileSaved
 * takes the resulting name back. The change boxes and rename options outlast a change of file,
 * while Permission is worked out anew.
 */
#include "tags/TagEditorModel.h"

#include "formats/FileNameComposer.h"
#include "tags/SongRename.h"
#include "tags/TagView.h"

#include <utility>

namespace pellucon {

namespace {

constexpr std::size_t kCopyrightRow = 3;
constexpr std::size_t kFileRow = 5;

} // namespace

TTagEditorModel::TTagEditorModel(TSelectionQuery selection)
    : selection_(std::move(selection))
{
}

void TTagEditorModel::SelectionChanged()
{
    const std::string file = selection_().currentFile;
    const bool haveFile = !file.empty();
    playerEnabled_ = haveFile;
    UpdateSaveButton();
    // Done before the read, so Permission is also off for a file that fails to read. ShowVqf may
    // turn it on again.
    SetPermission(false);
    mp3Current_ = haveFile && SongFileType(file) == TSongFileType::MP3;

    if (!haveFile) {
        failedFile_.clear();
        ShowNoFile();
        return;
    }
    // A file that cannot be read ends the display: what was set before the
    // read stays. One click reports a change more than once: the same file
    // failing again raises no second time.
    TSongRead read;
    try {
        read = ReadTagView(file, order_);
    } catch (...) {
        // Compared before failedFile_ is overwritten, or each failure would look like a repeat and
        // none would be raised.
        const bool again = failedFile_ == file;
        failedFile_ = file;
        if (again)
            return;
        throw;
    }
    // After a good read, a later failure of the same file raises again.
    failedFile_.clear();
    tagNames_ = read.type == TSongFileType::MP3 ? TagNames(read) : std::string();
    if (read.type == TSongFileType::MP3)
        ShowMp3(read);
    else if (read.type == TSongFileType::VQF)
        ShowVqf(read);
    // A newly shown file shows the name its own texts compose, even a bare
    // extension: the same text a save puts there.
    proposal_ = read.type == TSongFileType::Neither ? std::string() : ComposedName(read.type);
}

void TTagEditorModel::ShowNoFile()
{
    tagNames_.clear();
    texts_.fill(std::string());
    proposal_.clear();
    bitRate_.clear();
    bitRateShown_ = false;
    channelByte_.reset();
    // An MP3 shown before may have locked these two boxes; with no file they can be set again.
    changeEnabled_[kCopyrightRow] = true;
    changeEnabled_[kFileRow] = true;
}

void TTagEditorModel::ShowTexts(const TSongTexts& texts, bool vqf)
{
    texts_[Index(TTagField::Title)] = DecodeSongText(texts.title, texts.unicode.title, page_);
    texts_[Index(TTagField::Artist)] = DecodeSongText(texts.artist, texts.unicode.artist, page_);
    texts_[Index(TTagField::Album)] = DecodeSongText(texts.album, texts.unicode.album, page_);
    texts_[Index(TTagField::Comment)] = DecodeSongText(texts.comment, texts.unicode.comment, page_);
    texts_[Index(TTagField::Copyright)] = vqf ? DecodeTagText(texts.copyright, page_) : std::string();
    texts_[Index(TTagField::FileText)] = vqf ? DecodeTagText(texts.fileText, page_) : std::string();
}

void TTagEditorModel::ShowMp3(const TSongRead& read)
{
    // A file that is no MPEG audio shows empty texts rather than the previous
    // file's; a save would still write a tag into it. An MP3 file has no
    // copyright and no stored file name: both rows lock, whatever their boxes.
    ShowTexts(read.texts, false);
    SetFieldEnabled(TTagField::Copyright, false);
    SetFieldEnabled(TTagField::FileText, false);
    changeEnabled_[kCopyrightRow] = false;
    changeEnabled_[kFileRow] = false;
    channelByte_.reset();
    bitRate_ = read.isMpegAudio ? std::to_string(read.bitRate) : std::string();
    bitRateShown_ = read.isMpegAudio;
}

void TTagEditorModel::ShowVqf(const TSongRead& read)
{
    ShowChannel(read.channelByte);
    ShowTexts(read.texts, true);
    if (read.texts.hasFileChunk) {
        // SelectionChanged has just turned Permission off, so this call does not return early and
        // does enable the field. An unchecked box then locks it again: the text opens only with
        // both.
        SetPermission(true);  // its rule unlocks the FILE text
        if (!changeChecked_[kFileRow])
            SetFieldEnabled(TTagField::FileText, false);
    }
    changeEnabled_[kCopyrightRow] = true;
    // Showing an MP3 locks this field but leaves its box checked, so the field has to be opened
    // again here.
    if (changeChecked_[kCopyrightRow])
        SetFieldEnabled(TTagField::Copyright, true);
    changeEnabled_[kFileRow] = true;
    bitRate_ = std::to_string(read.bitRate);
    bitRateShown_ = true;
}

void TTagEditorModel::ShowChannel(uint8_t channelByte)
{
    // A byte that names no channel leaves the one shown.
    if (ChannelText(channelByte))
        channelByte_ = channelByte;
}

const char* TTagEditorModel::channelText() const
{
    // ShowChannel stores only bytes that ChannelText can name, so the lookup gives a text and not
    // null.
    return channelByte_ ? ChannelText(*channelByte_) : "";
}

TChannelState TTagEditorModel::Channel() const
{
    TChannelState channel;
    if (channelByte_)
        channel.Update(*channelByte_);
    return channel;
}

// Unlike UpdateSaveButton, this needs a selection in the list: with none, the button stays as it
// is, even when there is a current file.
void TTagEditorModel::AllSelected()
{
    if (!selection_().anySelected)
        return;
    saveEnabled_ = AnyBoxChecked();
}

void TTagEditorModel::UpdateSaveButton()
{
    const TListSelection selection = selection_();
    if (!selection.anySelected && selection.currentFile.empty()) {
        saveEnabled_ = false;
        return;
    }
    saveEnabled_ = AnyBoxChecked();
}

// Renaming counts as a change by itself, so a save can be allowed with no field box checked.
bool TTagEditorModel::AnyBoxChecked() const
{
    bool any = rename_;
    for (const bool checked : changeChecked_)
        any = any || checked;
    return any;
}

void TTagEditorModel::SetChangeBox(std::size_t row, bool checked)
{
    // at() raises on a row out of range, before the unchecked indexing below is reached.
    if (changeChecked_.at(row) == checked)
        return;
    changeChecked_[row] = checked;
    // Every other field follows its box alone. The FILE text also depends on Permission, which its
    // box makes available.
    if (row != kFileRow) {
        fieldEnabled_[row] = checked;
    } else if (!checked) {
        permissionEnabled_ = false;
        SetFieldEnabled(TTagField::FileText, false);
    } else {
        // With Permission unchecked the FILE text keeps its state: locked.
        permissionEnabled_ = true;
        if (permission_)
            SetFieldEnabled(TTagField::FileText, true);
    }
    UpdateSaveButton();
}

void TTagEditorModel::SetPermission(bool checked)
{
    // Save does not follow Permission.
    if (permission_ == checked)
        return;
    permission_ = checked;
    SetFieldEnabled(TTagField::FileText, checked);
}

void TTagEditorModel::SetRename(bool checked)
{
    if (rename_ == checked)
        return;
    rename_ = checked;
    UpdateSaveButton();
}

void TTagEditorModel::SetWithArtist(bool checked)
{
    if (withArtist_ == checked)
        return;
    withArtist_ = checked;
    ProposalEdited();
}

void TTagEditorModel::SetDecodeCyrillic(bool checked)
{
    if (decodeCyrillic_ == checked)
        return;
    decodeCyrillic_ = checked;
    ProposalEdited();
}

void TTagEditorModel::SetText(TTagField field, std::string utf8)
{
    std::string& text = texts_[Index(field)];
    if (text == utf8)
        return;
    text = std::move(utf8);
    if (field == TTagField::Title || field == TTagField::Artist)
        ProposalEdited();
}

void TTagEditorModel::SetCodePage(TCodePage page)
{
    if (page == page_)
        return;
    page_ = page;
    // Reads the file again, because the shown texts were decoded with the old page. Texts typed
    // but not saved give way to those of the file.
    SelectionChanged();
}

void TTagEditorModel::SetTagOrder(TTagOrder order)
{
    if (order == order_)
        return;
    order_ = order;
    // The order decides what ReadTagView returns, so the file is read again, and unsaved typing is
    // replaced here too.
    SelectionChanged();
}

// None when the texts give no name: an empty title with the artist "X" counts as nothing while
// withArtist_ is off, but gives a name when it is on. SelectionChanged calls ComposedName directly
// and so skips this test.
std::optional<std::string> TTagEditorModel::ComposedProposal(TSongFileType type) const
{
    const std::string& title = text(TTagField::Title);
    const std::string& artist = text(TTagField::Artist);
    if (type == TSongFileType::Neither || (title.empty() && (!withArtist_ || artist.empty())))
        return std::nullopt;
    return ComposedName(type);
}

std::string TTagEditorModel::ComposedName(TSongFileType type) const
{
    return ComposeFileName(text(TTagField::Title), text(TTagField::Artist), withArtist_, decodeCyrillic_) +
           LowerCaseExtension(type);
}

void TTagEditorModel::ProposalEdited()
{
    const std::string file = selection_().currentFile;
    if (file.empty())
        return;
    // With no new proposal the last one stays, so clearing the title does not reduce the shown
    // name to a bare extension.
    if (std::optional<std::string> proposal = ComposedProposal(SongFileType(file)))
        proposal_ = std::move(*proposal);
}

// A field whose box is unchecked stays unset, which differs from a checked one with an empty text:
// that one is set, to the empty text. Each text set goes out encoded in the code page, and the
// four that have a Unicode form also go out as typed.
TTagEdits TTagEditorModel::Edits() const
{
    auto stored = [this](TTagField field) { return EncodeTagText(text(field), page_); };
    auto checked = [this](TTagField field) { return changeChecked_[Index(field)]; };
    TTagEdits edits;
    if (checked(TTagField::Title))
        edits.title = stored(TTagField::Title);
    if (checked(TTagField::Artist))
        edits.artist = stored(TTagField::Artist);
    if (checked(TTagField::Album))
        edits.album = stored(TTagField::Album);
    if (checked(TTagField::Copyright))
        edits.copyright = stored(TTagField::Copyright);
    if (checked(TTagField::Comment))
        edits.comment = stored(TTagField::Comment);
    // Permission travels with the text, so the edit carries both even while Permission is off.
    if (checked(TTagField::FileText))
        edits.fileChunk = TFileChunkEdit{permission_, stored(TTagField::FileText)};
    // An ID3v2 tag takes the texts as typed, whole.
    auto typed = [&](TTagField field, const std::optional<std::string>& set) {
        // Follows the encoded edit rather than the box, so both forms of a field are set or unset
        // together.
        return set ? std::optional<std::string>(text(field)) : std::nullopt;
    };
    edits.unicode.title = typed(TTagField::Title, edits.title);
    edits.unicode.artist = typed(TTagField::Artist, edits.artist);
    edits.unicode.album = typed(TTagField::Album, edits.album);
    edits.unicode.comment = typed(TTagField::Comment, edits.comment);
    return edits;
}

TRenameRule TTagEditorModel::RenameRule() const
{
    TRenameRule rule;
    rule.enabled = rename_;
    rule.withArtist = withArtist_;
    rule.decodeCyrillic = decodeCyrillic_;
    // Page and tag order go along, so the rule carries the settings the shown texts were read
    // with.
    rule.codePage = page_;
    rule.tagOrder = order_;
    return rule;
}

// Takes over the channel and opens both boxes, but leaves the shown texts and the checked state
// alone.
void TTagEditorModel::VqfHeaderRead(uint8_t channelByte)
{
    ShowChannel(channelByte);
    changeEnabled_[kCopyrightRow] = true;
    changeEnabled_[kFileRow] = true;
}

void TTagEditorModel::FileSaved(const TFileSaveResult& result)
{
    // Replaces the shown name even when the result's is empty, unlike ProposalEdited, which keeps
    // the last one.
    proposal_ = result.proposal;
}

} // namespace pellucon
