#pragma once
// The tag editor as plain values: the current file and the texts it shows,
// the six change boxes and the other boxes of the editor, the proposed file
// name, the channel of the last VQF file shown, and which fields, boxes and
// buttons are enabled. The window hands every click and edit in and then
// shows what the model holds; the tests drive the same rules without a
// display.
//
// A setter given the value the model already holds changes nothing, as a
// check box that is set to its own state reports no click: the window's
// controls report back each value the model has just given them.

#include "text/CodePage.h"
#include "formats/SongTexts.h"
#include "tags/TagSave.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pellucon {

// The editor's text fields in the order of their rows. Rows 1 to 5 each have
// a change box that unlocks the field; row 6, the VQF "FILE" text, is
// unlocked by its change box and then by "Permission to save".
enum class TTagField { Title, Artist, Album, Copyright, Comment, FileText };
inline constexpr std::size_t kTagFieldCount = 6;

// The file list as the editor sees it.
struct TListSelection {
    std::string currentFile;   // the focused entry when it is selected, else empty
    bool anySelected = false;  // whether any entry is selected
};

class TTagEditorModel {
public:
    // The editor asks the file list for its selection whenever a rule needs
    // it: the list's state is never copied, so it cannot go stale.
    using TSelectionQuery = std::function<TListSelection()>;
    explicit TTagEditorModel(TSelectionQuery selection);

    // The list's selection changed (or the list was re-read): shows the
    // current file. A file that cannot be read raises (EInOutError) with
    // what was set before the read kept; the same file failing again, with
    // no other shown in between, raises nothing.
    void SelectionChanged();
    // The list selected all its entries without reporting a change: the
    // texts stay; Save follows the boxes if any entry is selected.
    void AllSelected();

    // The change box of a row (0 to 5); a checked box counts for Save even
    // while it is disabled.
    void SetChangeBox(std::size_t row, bool checked);
    void SetPermission(bool checked);
    void SetRename(bool checked);
    // "artist - title" or the title alone; Cyrillic transliterated.
    void SetWithArtist(bool checked);
    void SetDecodeCyrillic(bool checked);
    // A field's text as typed (UTF-8).
    void SetText(TTagField field, std::string utf8);
    // The code page tag texts are shown and stored in; a new one shows the
    // current file again (and may raise as SelectionChanged does).
    void SetCodePage(TCodePage page);
    // Which tag's texts an MP3 file with both shows; a new one shows the
    // current file again (and may raise as SelectionChanged does).
    void SetTagOrder(TTagOrder order);

    // What a save writes: the checked fields encoded to the code page, the
    // rename rule of the boxes and the channel shown.
    TTagEdits Edits() const;
    TRenameRule RenameRule() const;
    TChannelState Channel() const;
    // What the save run reports back: a VQF header read, a file saved.
    void VqfHeaderRead(uint8_t channelByte);
    void FileSaved(const TFileSaveResult& result);

    // What the controls show.
    const std::string& text(TTagField field) const { return texts_[Index(field)]; }
    bool fieldEnabled(TTagField field) const { return fieldEnabled_[Index(field)]; }
    bool changeChecked(std::size_t row) const { return changeChecked_.at(row); }
    bool changeEnabled(std::size_t row) const { return changeEnabled_.at(row); }
    bool permissionChecked() const { return permission_; }
    bool permissionEnabled() const { return permissionEnabled_; }
    bool renameChecked() const { return rename_; }
    bool withArtist() const { return withArtist_; }
    bool decodeCyrillic() const { return decodeCyrillic_; }
    bool saveEnabled() const { return saveEnabled_; }
    // Play, Stop and Pause: there is a current file.
    bool playerEnabled() const { return playerEnabled_; }
    // The bit rate as a decimal number, and whether its "kbps" label shows.
    const std::string& bitRateText() const { return bitRate_; }
    bool bitRateShown() const { return bitRateShown_; }
    // "Stereo", "Mono", or "" before any VQF file gave a channel.
    const char* channelText() const;
    // The proposed file name.
    const std::string& proposal() const { return proposal_; }
    // The current file is an MP3 file: its texts have the tag's fixed width.
    bool mp3Current() const { return mp3Current_; }
    TCodePage codePage() const { return page_; }
    TTagOrder tagOrder() const { return order_; }
    // The tags of the current MP3 file, "ID3v2.3 and ID3v1"; empty for none,
    // for a VQF file and for no file.
    const std::string& tagNames() const { return tagNames_; }

private:
    static std::size_t Index(TTagField field) { return static_cast<std::size_t>(field); }
    void ShowNoFile();
    void ShowMp3(const TSongRead& read);
    void ShowVqf(const TSongRead& read);
    void ShowTexts(const TSongTexts& texts, bool vqf);
    void ShowChannel(uint8_t channelByte);
    void UpdateSaveButton();
    bool AnyBoxChecked() const;
    void SetFieldEnabled(TTagField field, bool enabled) { fieldEnabled_[Index(field)] = enabled; }
    // The name composed of the title and artist shown, with the extension
    // of the type; none for a file of neither type, and none while the title
    // (and, with the artist, the artist too) is empty.
    std::optional<std::string> ComposedProposal(TSongFileType type) const;
    // The title and artist composed as the boxes say, with the type's extension.
    std::string ComposedName(TSongFileType type) const;
    // An edit of the title or artist, or a click on the boxes that steer the
    // name: the proposal follows while a song file is current; when there is
    // no name to propose, the last proposal stays.
    void ProposalEdited();

    TSelectionQuery selection_;
    TCodePage page_ = kDefaultCodePage;
    TTagOrder order_ = kDefaultTagOrder;
    std::string tagNames_;
    std::array<std::string, kTagFieldCount> texts_;
    std::array<bool, kTagFieldCount> fieldEnabled_{};  // all locked at first
    std::array<bool, kTagFieldCount> changeChecked_{};
    std::array<bool, kTagFieldCount> changeEnabled_ = {true, true, true, true, true, true};
    bool permission_ = false;
    bool permissionEnabled_ = false;
    bool rename_ = false;
    bool withArtist_ = false;
    bool decodeCyrillic_ = false;
    bool saveEnabled_ = false;
    bool playerEnabled_ = true;
    std::string bitRate_;
    bool bitRateShown_ = false;
    // The last channel byte that names a channel (0 or 1); none until a VQF
    // file gives one, and none again once an MP3 file or no file is shown.
    std::optional<uint8_t> channelByte_;
    std::string proposal_;
    bool mp3Current_ = false;
    std::string failedFile_;  // the current file, when showing it failed
};

} // namespace pellucon
