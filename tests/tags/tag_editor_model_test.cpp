// The tag editor's rules without a display: what a selection shows, which
// fields, boxes and buttons are enabled after each click, the proposed file
// name, the channel carried into a save, and the edits a save writes.

#include "tags/TagEditorModel.h"

#include "platform/IoError.h"
#include "songlist/SongFiles.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

using test::Id3Texts;
using test::Mp3Bytes;
using test::VqfBytes;
using test::VqfTexts;
using test::WriteBytes;

// Rows count from 0 in the order of TTagField, so a row number is also its field's index: row 3 is
// the box called Change4 in the tables below, row 5 is Change6.
constexpr std::size_t kCopyrightRow = 3;
constexpr std::size_t kFileRow = 5;

// The model over a file list that the test sets.
struct Editor {
    // The model fetches the list through the callback whenever it needs it, so a test can change
    // list without telling the model. The callback holds this object's address: a copied Editor
    // would still answer with the first one's list.
    TListSelection list;
    TTagEditorModel model{[this] { return list; }};

    void Select(const std::string& path)
    {
        // The list is set before the call, because SelectionChanged asks for it through the
        // callback.
        list = {path, true};
        model.SelectionChanged();
    }
    // Entries stay selected but the focused one is not: no current file.
    void Unfocus(bool othersSelected)
    {
        // The empty path means that no file is current; the flag says separately whether entries
        // are selected, and Save depends on the flag.
        list = {"", othersSelected};
        model.SelectionChanged();
    }
};

// Overwrites byte 27 of the finished file, which the model takes as the channel: 0 shows as Mono,
// 1 as Stereo. Any other value makes a file whose byte names no channel.
std::string VqfWithChannel(const VqfTexts& texts, char channelByte)
{
    std::string bytes = VqfBytes(texts);
    bytes[27] = channelByte;
    return bytes;
}

TEST(TagEditorModel, SelectionShowsTheCurrentFile)
{
    const test::TempDir dir;
    // The two blanks after the artist must be gone from the shown text.
    WriteBytes(dir / "tagged.mp3", Mp3Bytes(1000, Id3Texts{"Four", "Two  ", "Album", "Comment"}));
    WriteBytes(dir / "bare.MP3", Mp3Bytes(1000));
    WriteBytes(dir / "noaudio.mp3", std::string(1000, 'x'));
    WriteBytes(dir / "song.VQF",
               VqfBytes(VqfTexts{"V title", "V comment", "V (c)", "V author", std::string("stored"), std::nullopt, 0x61}));
    WriteBytes(dir / "mono.vqf", VqfWithChannel(VqfTexts{"M", "", "", "A", std::nullopt, std::nullopt, 80}, 0));
    WriteBytes(dir / "notes.txt", "text");

    // One file and all that the model shows once it is selected. A row's enabled state concerns
    // the change box itself; the text field beside it also needs that box checked, and Edit5 needs
    // Permission as well.
    struct Shown {
        const char* what;
        std::string file;
        bool change4, change6;  // the boxes checked before the selection
        std::array<std::string, kTagFieldCount> texts;
        std::string bitRate;
        bool bitRateShown;
        const char* channel;
        bool copyrightRowEnabled, fileRowEnabled;  // Change4, Change6
        bool copyrightEnabled, fileTextEnabled;    // Edit4, Edit5
        bool permission;
        std::string proposal;
        bool mp3;
    };
    const std::vector<Shown> cases = {
        {"tagged MP3: trimmed texts; copyright and FILE locked whatever their boxes", dir / "tagged.mp3", true, true,
         {"Four", "Two", "Album", "", "Comment", ""}, "128", true, "", false, false, false, false, false, "Four.mp3",
         true},
        {"untagged MP3 still shows its bit rate, and its bare name", dir / "bare.MP3", false, false,
         {"", "", "", "", "", ""}, "128", true, "", false, false, false, false, false, ".mp3", true},
        {"no MPEG audio: empty texts, no bit rate", dir / "noaudio.mp3", false, false, {"", "", "", "", "", ""}, "",
         false, "", false, false, false, false, false, ".mp3", true},
        {"VQF: six texts, 0x61 is 96, FILE checks Permission; boxes off lock Edit4 and Edit5", dir / "song.VQF",
         false, false, {"V title", "V author", "", "V (c)", "V comment", "stored"}, "96", true, "Stereo", true, true,
         false, false, true, "V title.vqf", false},
        {"VQF with Change4 and Change6 checked: Edit4 and Edit5 editable", dir / "song.VQF", true, true,
         {"V title", "V author", "", "V (c)", "V comment", "stored"}, "96", true, "Stereo", true, true, true, true,
         true, "V title.vqf", false},
        {"VQF, channel byte 0, no FILE chunk: Permission unchecked", dir / "mono.vqf", false, true,
         {"M", "A", "", "", "", ""}, "80", true, "Mono", true, true, false, false, false, "M.vqf", false},
        {"a file of neither type is not read", dir / "notes.txt", false, false, {"", "", "", "", "", ""}, "", false,
         "", true, true, false, false, false, "", false},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        // The boxes are set before the selection, so it is the selection that has to combine them
        // with the file's type: with both checked, an MP3 still locks the two fields and a VQF
        // opens them.
        e.model.SetChangeBox(kCopyrightRow, c.change4);
        e.model.SetChangeBox(kFileRow, c.change6);
        e.Select(c.file);
        for (std::size_t i = 0; i < kTagFieldCount; ++i)
            EXPECT_EQ(e.model.text(static_cast<TTagField>(i)), c.texts[i]) << "field " << i;
        EXPECT_EQ(e.model.bitRateText(), c.bitRate);
        EXPECT_EQ(e.model.bitRateShown(), c.bitRateShown);
        // channelText gives a C string, so the characters are compared; EXPECT_EQ would compare
        // the pointers.
        EXPECT_STREQ(e.model.channelText(), c.channel);
        EXPECT_EQ(e.model.changeEnabled(kCopyrightRow), c.copyrightRowEnabled);
        EXPECT_EQ(e.model.changeEnabled(kFileRow), c.fileRowEnabled);
        EXPECT_EQ(e.model.fieldEnabled(TTagField::Copyright), c.copyrightEnabled);
        EXPECT_EQ(e.model.fieldEnabled(TTagField::FileText), c.fileTextEnabled);
        EXPECT_EQ(e.model.permissionChecked(), c.permission);
        EXPECT_EQ(e.model.proposal(), c.proposal);
        EXPECT_EQ(e.model.mp3Current(), c.mp3);
        // The player needs only a current file, whatever its type: it is on for notes.txt too.
        EXPECT_TRUE(e.model.playerEnabled());
    }
}

TEST(TagEditorModel, NoCurrentFileEmptiesTheTextsAndUnlocksTheVqfRows)
{
    const test::TempDir dir;
    WriteBytes(dir / "a.mp3", Mp3Bytes(500, Id3Texts{"Title", "Artist", "", ""}));
    Editor e;
    // With a box checked beforehand, Save depends only on whether entries are selected, which the
    // end of the test relies on.
    e.model.SetChangeBox(0, true);
    e.Select(dir / "a.mp3");
    // These two make sure that the MP3 filled the name and locked the rows; otherwise the checks
    // after Unfocus could pass on a model that never changed.
    ASSERT_EQ(e.model.proposal(), "Title.mp3");
    ASSERT_FALSE(e.model.changeEnabled(kCopyrightRow));

    e.Unfocus(true);
    for (std::size_t i = 0; i < kTagFieldCount; ++i)
        EXPECT_EQ(e.model.text(static_cast<TTagField>(i)), "");
    EXPECT_EQ(e.model.proposal(), "");
    EXPECT_EQ(e.model.bitRateText(), "");
    EXPECT_FALSE(e.model.bitRateShown());
    EXPECT_TRUE(e.model.changeEnabled(kCopyrightRow) && e.model.changeEnabled(kFileRow));
    EXPECT_FALSE(e.model.playerEnabled());
    EXPECT_FALSE(e.model.mp3Current());
    // Files stay selected and a box is checked: Save stays on; the emptied
    // title is what it would write.
    EXPECT_TRUE(e.model.saveEnabled());
    EXPECT_EQ(e.model.Edits().title, std::optional<std::string>(""));
}

// Clicks in order, each followed by what the rows and Save show.
TEST(TagEditorModel, EnableRules)
{
    // SelectFile makes a.mp3 current and ignores both row and checked. SelectNone takes the
    // current file away, and there checked says whether other entries stay selected.
    enum Click { Box, Permission, Rename, SelectAll, SelectFile, SelectNone };
    struct Step {
        Click click;
        std::size_t row;  // Box: the change box's row
        bool checked;     // Box, Permission, Rename: the new state; SelectAll: the list has entries
        // Edit1, Edit2, Edit3, Edit4, RichEdit1, Edit5 enabled, Permission enabled, Save enabled.
        std::string fields;
        bool permissionEnabled;
        bool save;
    };
    struct Scenario {
        const char* what;
        std::vector<Step> steps;
    };
    // The order of clicks matters. Box 3 checked after the MP3 was selected opens Edit4, but
    // checked before, it is locked again by the selection. Edit5 likewise follows the latest
    // click: in the Permission scenario, checking Permission while Change6 is off still gives
    // "000001", though Permission itself is disabled and Save stays off.
    const std::vector<Scenario> scenarios = {
        {"a box unlocks its field; Save waits for a selected file",
         {{Box, 0, true, "100000", false, false},
          {SelectFile, 0, false, "100000", false, true},
          {Box, 0, false, "000000", false, false}}},
        {"each box alone enables Save, Rename too",
         {{SelectFile, 0, false, "000000", false, false},
          {Box, 1, true, "010000", false, true},
          {Box, 1, false, "000000", false, false},
          {Box, 2, true, "001000", false, true},
          {Box, 2, false, "000000", false, false},
          {Box, 3, true, "000100", false, true},
          {Box, 3, false, "000000", false, false},
          {Box, 4, true, "000010", false, true},
          {Box, 4, false, "000000", false, false},
          {Rename, 0, true, "000000", false, true},
          {Rename, 0, false, "000000", false, false}}},
        {"Change6 unlocks Permission, Permission then Edit5; unchecking locks both; Permission leaves Save",
         {{SelectFile, 0, false, "000000", false, false},
          {Box, 5, true, "000000", true, true},
          {Permission, 0, true, "000001", true, true},
          {Box, 5, false, "000000", false, false},
          {Permission, 0, false, "000000", false, false},
          {Permission, 0, true, "000001", false, false},
          {Box, 5, true, "000001", true, true}}},
        {"a checked box counts while an MP3 file locks its row",
         {{Box, 3, true, "000100", false, false},
          {SelectFile, 0, false, "000000", false, true}}},
        {"Select All on an empty list leaves Save; with entries Save follows the boxes",
         {{Box, 0, true, "100000", false, false},
          {SelectAll, 0, false, "100000", false, false},
          {SelectAll, 0, true, "100000", false, true}}},
        {"no current file but entries selected: Save follows the boxes",
         {{Rename, 0, true, "000000", false, false},
          {SelectNone, 0, true, "000000", false, true},
          {SelectNone, 0, false, "000000", false, false}}},
    };
    const test::TempDir dir;
    WriteBytes(dir / "a.mp3", Mp3Bytes(500));
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // Each scenario starts from a new model, while the steps within it build on each other, so
        // a step can't be moved or dropped without changing what the later ones expect.
        Editor e;
        for (std::size_t n = 0; n < s.steps.size(); ++n) {
            SCOPED_TRACE("step " + std::to_string(n + 1));
            const Step& step = s.steps[n];
            switch (step.click) {
            case Box: e.model.SetChangeBox(step.row, step.checked); break;
            case Permission: e.model.SetPermission(step.checked); break;
            case Rename: e.model.SetRename(step.checked); break;
            case SelectAll:
                // Only the flag changes, and AllSelected is called instead of SelectionChanged:
                // the current file stays as it was and no texts are loaded. With false it plays an
                // empty list.
                e.list.anySelected = step.checked;
                e.model.AllSelected();
                break;
            case SelectFile: e.Select(dir / "a.mp3"); break;
            case SelectNone: e.Unfocus(step.checked); break;
            }
            // One digit per field in TTagField order, so a failure shows the whole pattern at
            // once: "000010" means that only the comment can be edited.
            std::string fields;
            for (std::size_t i = 0; i < kTagFieldCount; ++i)
                fields += e.model.fieldEnabled(static_cast<TTagField>(i)) ? '1' : '0';
            EXPECT_EQ(fields, step.fields);
            EXPECT_EQ(e.model.permissionEnabled(), step.permissionEnabled);
            EXPECT_EQ(e.model.saveEnabled(), step.save);
        }
    }
}

TEST(TagEditorModel, ProposalFollowsTheTextsWhileASongFileIsCurrent)
{
    const test::TempDir dir;
    // The upper-case extensions on disk show that the proposal writes its own in lower case.
    WriteBytes(dir / "X.MP3", Mp3Bytes(500));
    WriteBytes(dir / "Y.VQF", VqfBytes(VqfTexts{}));
    WriteBytes(dir / "notes.txt", "text");
    struct Edit {
        const char* what;
        std::string file;  // the current file
        std::string title, artist;
        bool withArtist, decode;
        std::string proposal;  // after the title is typed; "" when the last one stays
    };
    const std::vector<Edit> cases = {
        {"the title alone, sanitised, lower-case extension", dir / "X.MP3", "Hey: You?", "AC/DC", false, false,
         "Hey_ You_.mp3"},
        {"artist - title", dir / "X.MP3", "Hey: You?", "AC/DC", true, false, "AC_DC - Hey_ You_.mp3"},
        {"the separator stays with an empty artist", dir / "X.MP3", "Song", "", true, false, " - Song.mp3"},
        {"an empty title keeps the last proposal", dir / "X.MP3", "", "AC/DC", false, false, ""},
        {"an empty title with the artist still names the file", dir / "X.MP3", "", "AC/DC", true, false,
         "AC_DC - .mp3"},
        {"empty title and artist keep the last proposal", dir / "X.MP3", "", "", true, false, ""},
        {"Cyrillic transliterated", dir / "Y.VQF", "Щука", "Еж", true, true, "Ezh - Shuka.vqf"},
        {"Cyrillic kept", dir / "Y.VQF", "Щука", "Еж", true, false, "Еж - Щука.vqf"},
        {"a file of neither type keeps the field", dir / "notes.txt", "Song", "", false, false, ""},
        {"no current file keeps the field", "", "Song", "", false, false, ""},
    };
    for (const Edit& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        // Every case starts from the known proposal "Last.mp3", so a name that is kept can be told
        // from one that was never composed.
        e.Select(dir / "X.MP3");
        e.model.SetText(TTagField::Title, "Last");
        ASSERT_EQ(e.model.proposal(), "Last.mp3");
        // SelectionChanged is deliberately not called, so the typed texts stay. The model must
        // look up the current file at the time of the edit: Y.VQF gives ".vqf" although X.MP3 was
        // the file selected.
        e.list = {c.file, !c.file.empty()};
        e.model.SetWithArtist(c.withArtist);
        e.model.SetDecodeCyrillic(c.decode);
        e.model.SetText(TTagField::Artist, c.artist);
        // Taken after the boxes and the artist, since these can already change the name; what
        // follows tests the title's edit alone. With the artist on and empty, "Last" has become "
        // - Last.mp3" by now, and emptying the title must leave that.
        const std::string before = e.model.proposal();
        e.model.SetText(TTagField::Title, c.title);
        EXPECT_EQ(e.model.proposal(), c.proposal.empty() ? before : c.proposal);
    }

    // The boxes recompute at once, without an edit.
    Editor e;
    e.Select(dir / "X.MP3");
    e.model.SetText(TTagField::Title, "Щука");
    e.model.SetDecodeCyrillic(true);
    EXPECT_EQ(e.model.proposal(), "Shuka.mp3");
    // The artist is typed while the name leaves it out; checking the box afterwards must pick up
    // the text already there.
    e.model.SetText(TTagField::Artist, "Band");
    e.model.SetWithArtist(true);
    EXPECT_EQ(e.model.proposal(), "Band - Shuka.mp3");
    // Other fields do not steer the name.
    e.model.SetText(TTagField::Album, "Album");
    EXPECT_EQ(e.model.proposal(), "Band - Shuka.mp3");
}

TEST(TagEditorModel, ASelectedFileShowsTheNameOfItsOwnTexts)
{
    const test::TempDir dir;
    WriteBytes(dir / "named.mp3", Mp3Bytes(500, Id3Texts{"Song", "Band", "", ""}));
    WriteBytes(dir / "bare.mp3", Mp3Bytes(500));
    // The fourth text is the author, shown as the artist, so this file has an artist but no title.
    WriteBytes(dir / "artist only.vqf", VqfBytes(VqfTexts{"", "", "", "Band", std::nullopt, std::nullopt, 80}));
    for (const bool withArtist : {false, true}) {
        SCOPED_TRACE(withArtist ? "with the artist" : "the title alone");
        Editor e;
        // Set before the selection, because the selection composes the name with the box as it
        // stands.
        e.model.SetWithArtist(withArtist);
        e.Select(dir / "named.mp3");
        ASSERT_NE(e.model.proposal(), "");
        // A selection composes without the edit's rule: an untagged file shows
        // its bare name, never the previous file's.
        e.Select(dir / "bare.mp3");
        // The name is artist, " - ", title and extension; with both texts empty the separator and
        // the extension remain.
        EXPECT_EQ(e.model.proposal(), withArtist ? " - .mp3" : ".mp3");
        e.Select(dir / "artist only.vqf");
        EXPECT_EQ(e.model.proposal(), withArtist ? "Band - .vqf" : ".vqf");
        // An edit that leaves no name keeps the last proposal.
        e.model.SetText(TTagField::Title, "New");
        e.model.SetText(TTagField::Title, "");
        // With the artist on, "Band" still gives the edit a name, so it is composed again without
        // "New". With the title alone nothing is left to name the file, and "New.vqf" stays.
        EXPECT_EQ(e.model.proposal(), withArtist ? "Band - .vqf" : "New.vqf");
    }
}

TEST(TagEditorModel, TheChannelShownIsTheChannelSaved)
{
    const test::TempDir dir;
    // Channel() is what a save is given and channelText() what the user sees; the two are checked
    // side by side after nearly every step because they must not drift apart.
    WriteBytes(dir / "stereo.vqf", VqfWithChannel(VqfTexts{}, 1));
    WriteBytes(dir / "odd.vqf", VqfWithChannel(VqfTexts{}, 7));
    WriteBytes(dir / "a.mp3", Mp3Bytes(500));
    Editor e;
    EXPECT_STREQ(e.model.channelText(), "");
    EXPECT_FALSE(e.model.Channel().stereo);
    e.Select(dir / "stereo.vqf");
    EXPECT_STREQ(e.model.channelText(), "Stereo");
    EXPECT_TRUE(e.model.Channel().stereo);
    // A byte that names no channel leaves the one shown.
    e.Select(dir / "odd.vqf");
    EXPECT_STREQ(e.model.channelText(), "Stereo");
    EXPECT_TRUE(e.model.Channel().stereo);
    // An MP3 clears the channel, so the stereo of an earlier VQF is not carried into a save that
    // starts from this file.
    e.Select(dir / "a.mp3");
    EXPECT_STREQ(e.model.channelText(), "");
    EXPECT_FALSE(e.model.Channel().stereo);
    // A header read by the save: its channel is shown, and the VQF rows unlock.
    e.model.VqfHeaderRead(0);
    EXPECT_STREQ(e.model.channelText(), "Mono");
    EXPECT_FALSE(e.model.Channel().stereo);
    EXPECT_TRUE(e.model.changeEnabled(kCopyrightRow) && e.model.changeEnabled(kFileRow));
    e.model.VqfHeaderRead(1);
    EXPECT_TRUE(e.model.Channel().stereo);
    e.model.VqfHeaderRead(9);
    EXPECT_STREQ(e.model.channelText(), "Stereo");
}

TEST(TagEditorModel, EditsTakeTheCheckedFieldsInTheCodePage)
{
    // "Café" fits Windows-1252 but not 1251, and "Щука" the other way round, so each page loses
    // exactly one of the two.
    const std::array<std::string, kTagFieldCount> typed = {"Café", "Щука", "Album", "(c)", "Comment", "stored"};
    // Every field typed; title, artist, copyright and FILE checked.
    auto typeAll = [&](TTagEditorModel& model, bool check) {
        for (std::size_t i = 0; i < kTagFieldCount; ++i)
            model.SetText(static_cast<TTagField>(i), typed[i]);
        for (const std::size_t row : {std::size_t{0}, std::size_t{1}, kCopyrightRow, kFileRow})
            model.SetChangeBox(row, check);
    };
    Editor e;
    typeAll(e.model, false);
    // No value means that the save leaves the field alone, which is not the same as an empty
    // string: that would be written as an empty text.
    EXPECT_EQ(e.model.Edits().title, std::nullopt);
    EXPECT_EQ(e.model.Edits().fileChunk, std::nullopt);

    typeAll(e.model, true);
    e.model.SetPermission(true);
    TTagEdits edits = e.model.Edits();
    EXPECT_EQ(edits.title, std::optional<std::string>("Caf?"));  // Windows-1251 has no é
    // "Щука" as its four Windows-1251 bytes. A new model encodes in that page without SetCodePage
    // being called.
    EXPECT_EQ(edits.artist, std::optional<std::string>("\xD9\xF3\xEA\xE0"));
    EXPECT_EQ(edits.album, std::nullopt);
    EXPECT_EQ(edits.copyright, std::optional<std::string>("(c)"));
    EXPECT_EQ(edits.comment, std::nullopt);
    ASSERT_TRUE(edits.fileChunk);
    EXPECT_TRUE(edits.fileChunk->present);
    EXPECT_EQ(edits.fileChunk->text, "stored");
    // An ID3v2 tag gets the checked texts as typed: "é" is kept there.
    EXPECT_EQ(edits.unicode.title, std::optional<std::string>("Café"));
    EXPECT_EQ(edits.unicode.artist, std::optional<std::string>("Щука"));
    EXPECT_EQ(edits.unicode.album, std::nullopt);
    // A checked box counts while its field is locked; Permission unchecked
    // drops the FILE chunk.
    e.model.SetPermission(false);
    EXPECT_FALSE(e.model.fieldEnabled(TTagField::FileText));
    // The edit is still there, with present false: an unchecked Permission is an order to the
    // save, whereas an unchecked Change6 gives no edit at all.
    ASSERT_TRUE(e.model.Edits().fileChunk);
    EXPECT_FALSE(e.model.Edits().fileChunk->present);

    Editor western;
    western.model.SetCodePage(TCodePage::Cp1252);
    typeAll(western.model, true);
    edits = western.model.Edits();
    EXPECT_EQ(edits.title, std::optional<std::string>("Caf\xE9"));
    // One question mark for each letter, not for each of the eight UTF-8 bytes.
    EXPECT_EQ(edits.artist, std::optional<std::string>("????"));

    western.model.SetRename(true);
    western.model.SetWithArtist(true);
    western.model.SetDecodeCyrillic(true);
    const TRenameRule rule = western.model.RenameRule();
    EXPECT_TRUE(rule.enabled && rule.withArtist && rule.decodeCyrillic);
    // Checks that the rule carries the model's page: under Windows-1251 the same byte 0xE9 would
    // decode to "й".
    EXPECT_EQ(DecodeTagText("Caf\xE9", rule.codePage), "Café");
}

TEST(TagEditorModel, ACodePageShowsTheFileAgain)
{
    const test::TempDir dir;
    WriteBytes(dir / "a.mp3", Mp3Bytes(500, Id3Texts{"Caf\xE9", "", "", ""}));
    Editor e;
    e.Select(dir / "a.mp3");
    EXPECT_EQ(e.model.text(TTagField::Title), "Cafй");
    // No new selection is made: the change of page alone must decode the stored title again and
    // compose the name from it.
    e.model.SetCodePage(TCodePage::Cp1252);
    EXPECT_EQ(e.model.codePage(), TCodePage::Cp1252);
    EXPECT_EQ(e.model.text(TTagField::Title), "Café");
    EXPECT_EQ(e.model.proposal(), "Café.mp3");
}

TEST(TagEditorModel, AFileThatCannotBeReadRaisesOnceAndKeepsTheTexts)
{
    const test::TempDir dir;
    WriteBytes(dir / "good.mp3", Mp3Bytes(500, Id3Texts{"Good", "", "", ""}));
    std::string damaged = VqfBytes(VqfTexts{"T", "", "", "A", std::nullopt, std::nullopt, 80});
    // The title "T" is one byte long; a length of 100 reaches beyond the whole short file, so
    // reading it has to fail.
    damaged[47] = 100;  // the title's length runs past the end
    WriteBytes(dir / "bad.vqf", damaged);
    Editor e;
    e.model.SetPermission(true);
    e.Select(dir / "good.mp3");
    EXPECT_THROW(e.Select(dir / "bad.vqf"), EInOutError);
    // What comes before the read is done; the texts keep the last file's.
    EXPECT_FALSE(e.model.permissionChecked());
    EXPECT_FALSE(e.model.mp3Current());
    EXPECT_EQ(e.model.text(TTagField::Title), "Good");
    // The same file reported again raises no second time; after another
    // file it does.
    EXPECT_NO_THROW(e.Select(dir / "bad.vqf"));
    e.Select(dir / "good.mp3");
    EXPECT_THROW(e.Select(dir / "bad.vqf"), EInOutError);
}

} // namespace
} // namespace pellucon
