/*
 * Checks how the 128-byte ID3v1 tag at the end of a file is read, trimmed, merged with edits and
 * written back. The expected tags are laid out as raw bytes by Tag and Field30 and mostly put
 * behind kAudio, so that a write can be compared with the whole file and a change to the audio or
 * a neighbouring field shows up. Merging is also tested in memory, without a file. Where a write
 * must fail, the tests look at the error code and, if there is a file, at its bytes, which must be
 * the old ones.
 */
#include "formats/Id3v1.h"

#include "Fixtures.h"
#include "formats/SongTexts.h"
#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

// The text may have at most 30 bytes: for a longer one the unsigned subtraction wraps to a huge
// count and the string constructor throws.
std::string Field30(const std::string& text) { return text + std::string(30 - text.size(), '\0'); }

// Adds up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. The year is not padded, so callers must
// pass exactly 4 bytes or the comment and genre move. The comment starts at offset 97 and the
// genre is byte 127.
std::string Tag(const std::string& title, const std::string& artist, const std::string& album,
                const std::string& year, const std::string& comment, char genre)
{
    return "TAG" + Field30(title) + Field30(artist) + Field30(album) + year + Field30(comment) +
           std::string(1, genre);
}

// The last byte is not zero, so a tag written one byte too early would change it and be noticed.
const std::string kAudio = test::Bytes(300, {{0, "\xFF\xFB\x90\x44"}, {299, "\x55"}});

TEST(TrimTagField, Cases)
{
    // Made of 4 + 1 + 49 + 6 = 60 bytes. The NUL does not end the text here: the last 6 bytes are
    // joined to the first 4, and the x's between are dropped.
    const std::string sixty = "abcd"s + '\0' + std::string(49, 'x') + "uvwxyz";
    const struct {
        std::string in, out;
    } cases[] = {
        {"Song" + std::string(26, '\0'), "Song"},
        {"Song  " + std::string(24, '\0'), "Song"},
        {std::string(30, ' '), ""},
        {"  Lead", "  Lead"},
        {"ab\0cd"s + std::string(25, '\0'), "ab"},
        {sixty, "abcduvwxyz"},              // 60 bytes: keeps 1..4 and 55..60
        {"a \0 b"s, "a"},                    // the NUL goes first, then the blank
        {"tab\t", "tab\t"},                 // only blanks are trailing junk
        {"", ""},
        {"\xC0\xE1\xE2  ", "\xC0\xE1\xE2"}, // raw upper-half bytes stay
        {"Song  \0 tail"s + std::string(18, ' '), "Song"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimTagField(c.in), c.out) << "input of " << c.in.size() << " bytes";
        // The song texts of a tag trim its 30-byte fields alike.
        if (c.in.size() != TId3v1Tag::kTextWidth)
            continue;
        TId3v1Tag tag;
        std::copy(c.in.begin(), c.in.end(), tag.bytes.begin() + TId3v1Tag::kTitle);
        std::copy(c.in.begin(), c.in.end(), tag.bytes.begin() + TId3v1Tag::kComment);
        const TSongTexts texts = Id3v1SongTexts(tag);
        EXPECT_EQ(texts.title, c.out);
        EXPECT_EQ(texts.comment, c.out);
    }
}

TEST(ReadId3v1Tag, ReadsTheLast128Bytes)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    test::WriteBytes(path, kAudio + Tag("Title", "Artist", "Album", "1999", "Comment", 17));
    File file = File::OpenRead(path);
    TId3v1Tag tag;
    ASSERT_TRUE(ReadId3v1Tag(file, file.size(), tag));
    // Reading the tag costs its 128 bytes and nothing more; the audio is not touched.
    EXPECT_EQ(file.bytesRead(), 128u);
    // The getters hand out the field as stored, padding included. Trimming is a separate step.
    EXPECT_EQ(tag.Title(), Field30("Title"));
    EXPECT_EQ(tag.Artist(), Field30("Artist"));
    EXPECT_EQ(tag.Album(), Field30("Album"));
    EXPECT_EQ(tag.Comment(), Field30("Comment"));
    EXPECT_EQ(tag.Field(TId3v1Tag::kYear, 4), "1999");
    EXPECT_EQ(tag.bytes[TId3v1Tag::kGenre], 17);
}

TEST(ReadId3v1Tag, MarkerIsCaseSensitiveAndExact)
{
    test::TempDir dir;
    for (const std::string& marker : {"tag"s, "TAg"s, "TA\0"s, "XTA"s}) {
        const std::string path = dir / "m.mp3";
        std::string tag = Tag("T", "A", "B", "2000", "C", 1);
        // Three bytes replace three, so the tag keeps its length and its place, and only the
        // marker can be the reason for the refusal.
        tag.replace(0, 3, marker);
        test::WriteBytes(path, kAudio + tag);
        File file = File::OpenRead(path);
        TId3v1Tag read;
        EXPECT_FALSE(ReadId3v1Tag(file, file.size(), read)) << marker;
    }
}

TEST(ReadId3v1Tag, FileOf128BytesIsAllTagAndShorterFails)
{
    test::TempDir dir;
    const std::string path = dir / "t.mp3";
    test::WriteBytes(path, Tag("T", "A", "B", "2000", "C", 1));
    File file = File::OpenRead(path);
    TId3v1Tag tag;
    EXPECT_TRUE(ReadId3v1Tag(file, 128, tag));
    try {
        // The length passed in decides, not the size of the file: with 127 the tag would have to
        // start at offset -1, although the file does hold 128 bytes.
        ReadId3v1Tag(file, 127, tag);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
    }
}

TEST(WriteId3v1Tag, EditsOnlyTheGivenFieldsOfAnExistingTag)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    // ID3v1.1 track number in the last two comment bytes.
    std::string tag = Tag("Title", "Artist", "Album", "1999", "Comment", 17);
    // Offsets 125 and 126: a zero byte followed by a number marks a track in the comment's last
    // two bytes.
    tag[97 + 28] = '\0';
    tag[97 + 29] = 7;
    test::WriteBytes(path, kAudio + tag);

    TId3v1Edits edits;
    edits.comment = "New comment";
    const TId3v1Tag merged = WriteId3v1Tag(path, edits);

    // A new comment takes the whole 30-byte field: 11 bytes of text and 19 zeros. The old track
    // number 7 goes with it, since the edit names no track.
    const std::string expected = Tag("Title", "Artist", "Album", "1999", "New comment", 17);
    EXPECT_EQ(test::ReadBytes(path), kAudio + expected);
    // The returned tag must equal the bytes that went into the file.
    EXPECT_EQ(std::string(merged.bytes.begin(), merged.bytes.end()), expected);
}

TEST(WriteId3v1Tag, CutsLongTextsAndClearsEmptyOnes)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    test::WriteBytes(path, kAudio + Tag("Title", "Artist", "Album", "1999", "Comment", 3));
    TId3v1Edits edits;
    edits.title = std::string("123456789012345678901234567890ABCDE"); // 35 bytes
    // An empty text is an edit too and clears the field. Year, genre and comment are not set at
    // all and therefore keep their old values.
    edits.artist = std::string();
    edits.album = std::string("\xC0\xEB\xFC\xE1\xEE\xEC"); // raw Windows-1251 bytes
    WriteId3v1Tag(path, edits);
    const std::string out = test::ReadBytes(path);
    // The old tag is replaced in place, so the file must not grow by a second one.
    ASSERT_EQ(out.size(), kAudio.size() + 128);
    EXPECT_EQ(out.substr(kAudio.size()),
              Tag("123456789012345678901234567890", "", "\xC0\xEB\xFC\xE1\xEE\xEC", "1999", "Comment", 3));
}

TEST(WriteId3v1Tag, AppendsANewTagToAnUntaggedFile)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    test::WriteBytes(path, kAudio);
    TId3v1Edits edits;
    edits.title = std::string("Song");
    edits.artist = std::string("Band");
    const TId3v1Tag merged = WriteId3v1Tag(path, edits);
    // Genre 255 is "none": genre 0 would read as "Blues" everywhere.
    const std::string expected = Tag("Song", "Band", "", std::string(4, '\0'), "", '\xFF');
    EXPECT_EQ(test::ReadBytes(path), kAudio + expected);
    EXPECT_TRUE(merged.HasMarker());

    // No edits at all still tags an untagged file, with an empty tag.
    const std::string bare = dir / "b.mp3";
    test::WriteBytes(bare, kAudio);
    WriteId3v1Tag(bare, {});
    EXPECT_EQ(test::ReadBytes(bare), kAudio + Tag("", "", "", std::string(4, '\0'), "", '\xFF'));
}

TEST(MergeId3v1Edits, YearGenreAndTrack)
{
    const auto bytesOf = [](const TId3v1Tag& t) { return std::string(t.bytes.begin(), t.bytes.end()); };
    const std::string longComment = "123456789012345678901234567890";
    TId3v1Tag found;
    // The comment fills all 30 bytes, so this tag holds no track number and a cut to 28 bytes is
    // visible.
    const std::string old = Tag("T", "A", "B", "1999", longComment, 17);
    std::copy(old.begin(), old.end(), found.bytes.begin());

    // Takes the tag by value and changes the copy. It writes both bytes even for track 0, so the
    // comment then still loses its last two characters and ends in two zeros.
    const auto withTrack = [](std::string tag, unsigned char track) {
        tag[97 + 28] = '\0';
        tag[97 + 29] = static_cast<char>(track);
        return tag;
    };
    // Lets each row of the table set just the fields it is about; the others stay unset.
    const auto edit = [](auto set) {
        TId3v1Edits e;
        set(e);
        return e;
    };
    const struct {
        const char* name;
        TId3v1Edits edits;
        // False passes a null pointer, which stands for a file without a tag: the merge then
        // starts from empty fields and genre 255.
        bool onFound;
        std::string expected;
    } cases[] = {
        {"year", edit([](auto& e) { e.year = "2024"; }), true, Tag("T", "A", "B", "2024", longComment, 17)},
        {"year cut to 4", edit([](auto& e) { e.year = "20245"; }), true, Tag("T", "A", "B", "2024", longComment, 17)},
        {"short year", edit([](auto& e) { e.year = "97"; }), true, Tag("T", "A", "B", "97\0\0"s, longComment, 17)},
        {"genre", edit([](auto& e) { e.genre = 0; }), true, Tag("T", "A", "B", "1999", longComment, 0)},
        {"track cuts the comment to 28", edit([](auto& e) { e.track = 7; }), true,
         withTrack(Tag("T", "A", "B", "1999", longComment, 17), 7)},
        {"comment and track", edit([](auto& e) { e.comment = "New";
             e.track = 255; }), true,
         withTrack(Tag("T", "A", "B", "1999", "New", 17), 255)},
        {"track 0 clears the number", edit([](auto& e) { e.track = 0; }), true,
         withTrack(Tag("T", "A", "B", "1999", longComment, 17), 0)},
        {"new tag with genre", edit([](auto& e) { e.genre = 24; }), false, Tag("", "", "", std::string(4, '\0'), "", 24)},
        {"new tag with track", edit([](auto& e) { e.track = 3; }), false,
         withTrack(Tag("", "", "", std::string(4, '\0'), "", '\xFF'), 3)},
    };
    for (const auto& c : cases) {
        const TId3v1Tag merged = MergeId3v1Edits(c.onFound ? &found : nullptr, c.edits);
        EXPECT_EQ(bytesOf(merged), c.expected) << c.name;
    }
    // The merge returns a new tag and leaves found as it is, which the last check on found relies
    // on.
    TId3v1Tag tracked = MergeId3v1Edits(&found, edit([](auto& e) { e.track = 12; }));
    EXPECT_EQ(tracked.Track(), 12);
    EXPECT_EQ(tracked.Year(), "1999");
    EXPECT_EQ(tracked.Genre(), 17);
    EXPECT_EQ(found.Track(), 0);  // a 30-byte comment holds no track
}

TEST(WriteId3v1Tag, ShortFileFailsAndStaysUnchanged)
{
    test::TempDir dir;
    const std::string path = dir / "short.mp3";
    // One byte short of a tag. Such a file is refused with a read error, while the longer untagged
    // kAudio gets a tag appended.
    const std::string bytes = test::Bytes(127, {{0, "\xFF\xFB\x90"}});
    test::WriteBytes(path, bytes);
    TId3v1Edits edits;
    edits.title = std::string("X");
    try {
        WriteId3v1Tag(path, edits);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
    }
    EXPECT_EQ(test::ReadBytes(path), bytes);
}

// A tag written only in part would leave bytes that players take for audio,
// or a tag that is half old and half new: the limit cuts the write inside the
// tag (or before its first byte), and the file is given back as it was.
TEST(WriteId3v1Tag, FileSizeLimitInsideTheTagLeavesTheFileAsItWas)
{
    const std::string tagged = kAudio + Tag("Title", "Artist", "Album", "1999", "Comment", 17);
    // With 300 bytes of audio, the first limit is 350 and lets 50 of the 128 new bytes through,
    // the second is 300 and lets none through. In place, 428 - 128 + 50 is again 350: the marker,
    // the new title and 17 bytes of the artist would be written before the failure, so the old
    // bytes have to be put back.
    const struct {
        const char* name;
        std::string bytes;
        rlim_t limit;
    } cases[] = {
        {"appended", kAudio, kAudio.size() + 50},
        {"appended_none_written", kAudio, kAudio.size()},
        {"in_place", tagged, tagged.size() - 128 + 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        test::WriteBytes(path, c.bytes);
        TId3v1Edits edits;
        edits.title = std::string("A new and much longer title");
        {
            // Lives only in this block, so the limit object is gone before the file is read back
            // and before the next case writes its own file.
            test::FileSizeLimit limit(c.limit);
            try {
                WriteId3v1Tag(path, edits);
                // Unlike FAIL, this does not leave the test, so the comparison of the bytes and
                // the remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), kIoDiskFull);
            }
        }
        EXPECT_EQ(test::ReadBytes(path), c.bytes);
    }
}

TEST(WriteId3v1Tag, MissingFileAndFolderFail)
{
    test::TempDir dir;
    const struct {
        std::string path;
        int code;
    } cases[] = {{dir / "missing.mp3", kIoFileNotFound}, {dir.path(), kIoAccessDenied}};
    for (const auto& c : cases) {
        try {
            // Even without edits a missing file is an error: the writer does not create one just
            // to hold a tag.
            WriteId3v1Tag(c.path, {});
            ADD_FAILURE() << c.path;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), c.code) << c.path;
        }
    }
}

} // namespace
} // namespace pellucon
