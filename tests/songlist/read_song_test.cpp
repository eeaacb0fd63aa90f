// One folder entry into at most one song record: the MP3 and VQF readers,
// the author and duration texts.

#include "songlist/ReadSong.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "formats/Id3v2Fixtures.h"
#include "songlist/SongFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace pellucon {
namespace {

using test::Id3Texts;
using test::Id3v1Block;
using test::VqfBytes;
using test::VqfTexts;

// Expected texts in the order ExpectFields compares them. The author comes first here, while the
// tag builders below take the title first, so the two kinds of initializer list must not be mixed
// up.
struct Fields {
    std::string author, title, album, comment, timeBps;
};

// GoogleTest builds a new fixture for each test, so state starts fresh there. Within one test it
// carries over from read to read, which is why the loops set again the options and counters they
// depend on.
class ReadSongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both kinds are switched on so that a missing record means the content was refused, not
        // the type. OnlyCandidatesAreOpened overrides these switches case by case.
        state.ScanMP3 = true;
        state.ScanVQF = true;
        state.OutputDir = out.path() + "/";
    }

    // Ends in a slash, as the Folder text of a record does, so a full path is this plus the bare
    // name.
    std::string folder() const { return songs.path() + "/"; }

    // An empty result means the file was not taken as a song; failures to open or read come out as
    // EInOutError.
    std::optional<TSongRecord> Read(const std::string& name, const std::string& shortName = {})
    {
        // As the walk reads it: the listing gives no size of a regular file,
        // so the size is the opened file's.
        return ReadSong(state, songsFolder, TFolderEntry{name, shortName, -1});
    }

    // Uses EXPECT rather than ASSERT, so one bad record reports each differing text at once.
    static void ExpectFields(const TSongRecord& r, const Fields& f)
    {
        EXPECT_EQ(r.Text(TSongField::Author), f.author);
        EXPECT_EQ(r.Text(TSongField::Title), f.title);
        EXPECT_EQ(r.Text(TSongField::Album), f.album);
        EXPECT_EQ(r.Text(TSongField::Comment), f.comment);
        EXPECT_EQ(r.Text(TSongField::TimeBps), f.timeBps);
    }

    // Must stay declared before songsFolder, whose initializer takes its path; members are built
    // in declaration order and destroyed in reverse, so the handle also goes before the folder.
    test::TempDir songs;
    const TFolderHandle songsFolder{songs.path() + "/"};
    test::TempDir out;
    TRunState state;
};

// One MP3 file described by its size and the few byte runs placed at given offsets. An ID3v1 tag
// has to sit in the last 128 bytes, hence offsets such as 4000000 - 128, or 872 in a file of 1000.
struct Mp3Case {
    const char* what;
    int64_t size;
    std::vector<std::pair<int64_t, std::string>> patches;
    bool composeAuthor;
    std::optional<Fields> expected;  // none: not taken for MPEG audio
};

TEST_F(ReadSongTest, Mp3Files)
{
    // The high four bits of the third byte select the bit rate, but their meaning depends on the
    // version in the second: 9 gives 128 kbit/s after FB and 80 kbit/s after F3.
    const std::string mpeg1 = "\xFF\xFB\x90";  // MPEG-1 Layer III, 128 kbit/s
    const std::string tagged = Id3v1Block({"Song", "Band", "Live", "Note"});
    // The last four bytes hold the tag size with seven bits each: 2 * 128 + 1 = 257. Adding the
    // 10-byte tag header puts the first audio frame at 267.
    const std::string id3v2 = std::string("ID3\x03\x00\x00\x00\x00\x02\x01", 10);  // frame at 267
    // Durations follow from size * 8 / bit rate: 4,000,000 bytes at 128 kbit/s last 250 seconds,
    // shown as 04:10. The time text holds 18 characters, so "[1000:00,128kbit/s]" with 19 loses
    // its bracket. A missing artist becomes "Unknown artist" unless an album is composed in, which
    // leaves " [Live]" with its leading space. Tag texts end at a zero byte and lose trailing
    // spaces but keep leading ones.
    const std::vector<Mp3Case> cases = {
        {"tagged, 4,000,000 bytes", 4000000, {{0, mpeg1}, {4000000 - 128, tagged}}, false,
         Fields{"Band", "Song", "Live", "Note", "[04:10,128kbit/s]"}},
        {"album composed into the author", 4000000, {{0, mpeg1}, {4000000 - 128, tagged}}, true,
         Fields{"Band [Live]", "Song", "Live", "Note", "[04:10,128kbit/s]"}},
        {"composed without artist", 1000, {{0, mpeg1}, {872, Id3v1Block({"S", "", "Live", ""})}}, true,
         Fields{" [Live]", "S", "Live", "", "[00:00,128kbit/s]"}},
        {"composed, nothing to compose", 1000, {{0, mpeg1}, {872, Id3v1Block({"S", "", "", ""})}}, true,
         Fields{"Unknown artist", "S", "", "", "[00:00,128kbit/s]"}},
        {"untagged, MPEG-2 at 80 kbit/s", 100000, {{0, "\xFF\xF3\x90"}}, false,
         Fields{"Unknown artist", "", "", "", "[00:10,80kbit/s]"}},
        {"tag texts trimmed, then decoded from Windows-1251", 1000,
         {{0, mpeg1},
          {872, Id3v1Block({std::string("AB\0CD", 5), "\xCF\xF0\xE8\xE2\xE5\xF2  ", "   ", " lead"})}},
         false, Fields{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "AB", "", " lead", "[00:00,128kbit/s]"}},
        {"ID3v2 tag in front: bit rate from behind it", 800000, {{0, id3v2}, {267, "\xFF\xFB\xE0"}}, false,
         Fields{"Unknown artist", "", "", "", "[00:20,320kbit/s]"}},
        {"RIFF wrapper", 1000000, {{0, "RIFF"}, {60, mpeg1}, {1000000 - 128, tagged}}, false,
         Fields{"Band", "Song", "Live", "Note", "[01:02,128kbit/s]"}},
        {"header word only at 72: unknown bit rate", 5000, {{72, mpeg1}}, false,
         Fields{"Unknown artist", "", "", "", "[00:00,0kbit/s]"}},
        {"128 bytes are examined", 128, {{0, mpeg1}}, false,
         Fields{"Unknown artist", "", "", "", "[00:00,128kbit/s]"}},
        {"127 bytes are not", 127, {{0, mpeg1}}, false, std::nullopt},
        {"no header word", 5000, {}, false, std::nullopt},
        {"empty file", 0, {}, false, std::nullopt},
        {"100 minutes fill the 18 characters", 96000000, {{0, mpeg1}}, false,
         Fields{"Unknown artist", "", "", "", "[100:00,128kbit/s]"}},
        {"a longer text loses its last characters", 960000000, {{0, mpeg1}}, false,
         Fields{"Unknown artist", "", "", "", "[1000:00,128kbit/s"}},
        {"size above 2^31-1 in 64-bit arithmetic, MPEG-2 at 8 kbit/s", 3000000000LL,
         {{0, "\xFF\xF3\x10"}}, false, Fields{"Unknown artist", "", "", "", "[50000:00,8kbit/s]"}},
    };
    // Files without ID3v2 texts give the same records under either tag order.
    for (const TTagOrder order : {TTagOrder::Id3v2, TTagOrder::Id3v1})
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(TagOrderWord(order));
        state.TagOrder = order;
        // The same name is written again for each case, with bytes placed only at the listed
        // offsets; a sparse file keeps even the 3,000,000,000-byte case small on disk.
        test::WriteSparse(songs / "song.mp3", c.size, c.patches);
        state.ComposeAuthor = c.composeAuthor;
        // A start other than zero shows that an accepted file adds one to the count and a refused
        // one leaves it as it was.
        state.SongCount = 7;
        const std::optional<TSongRecord> record = Read("song.mp3");
        // Checked before looking at the result, because the status path is set for refused files
        // too.
        EXPECT_EQ(state.StatusPath, folder() + "song.mp3");
        // ASSERT, since the lines below dereference both optionals once a record is known to
        // exist.
        ASSERT_EQ(record.has_value(), c.expected.has_value());
        if (!record) {
            EXPECT_EQ(state.SongCount, 7);
            continue;
        }
        EXPECT_EQ(state.SongCount, 8);
        ExpectFields(*record, *c.expected);
        EXPECT_EQ(record->Text(TSongField::Folder), folder());
        EXPECT_EQ(record->Text(TSongField::FileName), folder() + "song.mp3");
        // An MP3 streams from its own full path, unlike a VQF, whose stream is a bare .vql name.
        EXPECT_EQ(record->Text(TSongField::Stream), folder() + "song.mp3");
        EXPECT_EQ(record->Text(TSongField::SongType), "MP3");
        EXPECT_EQ(record->Text(TSongField::Copyright), "");
        // The stored size is clamped to 31 bits while the duration is not: 3,000,000,000 bytes are
        // recorded as 2147483647, yet at 8 kbit/s still show 50000:00.
        EXPECT_EQ(record->FileSize(), std::min<int64_t>(c.size, 0x7fffffff));
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));  // MP3 songs get no link file
}

// One file with both tags is read under each order. The preferred tag wins text by text, and the
// other fills in what it lacks.
TEST_F(ReadSongTest, Id3v2TextsByTheTagOrder)
{
    using test::Frame;
    using test::TextBody;
    // A UTF-16 title longer than 30 bytes, a 1251 album in an ISO-8859-1
    // frame, no artist: that one comes from the ID3v1 tag.
    const std::string v2 = test::Tag(3, Frame(3, "TIT2", TextBody(1, test::Utf16Le(u"Luciano Pavarotti - Вернись в Сорренто"))) +
                                            Frame(3, "TALB", TextBody(0, "\xCA\xE8\xED\xEE")),
                                     200);
    // Each text differs from its ID3v2 counterpart, so the result tells which tag it came from.
    const std::string audio = test::Mp3Bytes(5000, Id3Texts{"Luciano Pavarotti - Vernis", "V1 Band", "V1 album", "Note"});
    test::WriteBytes(songs / "song.mp3", v2 + audio);
    state.ComposeAuthor = true;
    state.TagOrder = TTagOrder::Id3v2;
    std::optional<TSongRecord> record = Read("song.mp3");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Text(TSongField::Title), "Luciano Pavarotti - Вернись в Сорренто");
    // The artist comes from ID3v1 and the album from ID3v2, so composing has to happen after the
    // two tags are merged. The album bytes also show that a frame marked ISO-8859-1 is decoded as
    // Windows-1251.
    EXPECT_EQ(record->Text(TSongField::Author), "V1 Band [Кино]");
    EXPECT_EQ(record->Text(TSongField::Comment), "Note");

    state.TagOrder = TTagOrder::Id3v1;
    record = Read("song.mp3");
    ASSERT_TRUE(record);
    // The ID3v1 title wins here although the ID3v2 one is longer and complete.
    EXPECT_EQ(record->Text(TSongField::Title), "Luciano Pavarotti - Vernis");
    EXPECT_EQ(record->Text(TSongField::Author), "V1 Band [V1 album]");
}

struct VqfCase {
    const char* what;
    VqfTexts texts;
    std::size_t size;
    bool composeAuthor;
    Fields expected;
    std::string copyright;
};

TEST_F(ReadSongTest, VqfFiles)
{
    const VqfTexts plain{"Title  ", " Comment", "(c) 1999", "Author ", std::nullopt, std::nullopt, 80};
    auto withRate = [&](unsigned char rate) {
        VqfTexts t = plain;
        t.bitRateByte = rate;
        return t;
    };
    // This and the next two cover author with album, album alone, and neither.
    const VqfTexts album{"T", "", "", "Band", "file text", "Live", 80};
    const VqfTexts albumOnly{"T", "", "", "", std::nullopt, "Live", 80};
    const VqfTexts nothing{"T", "", "", "", std::nullopt, std::nullopt, 80};
    const VqfTexts cyrillic{"\xCF\xF0\xE8", "", "", "\xC1", std::nullopt, std::nullopt, 80};
    // Halves round to the even second: at 96 kbit/s, 6000 bytes last 0.5 s and show 00:00, 18000
    // last 1.5 s and show 00:02, and 30000 last 2.5 s and show 00:02 again. A bit rate of 0 gives
    // a zero duration instead of a division. Without an author the text stays empty, with no
    // "Unknown artist" as for MP3.
    const std::vector<VqfCase> cases = {
        {"texts as stored, untrimmed", plain, 2400000, false,
         {"Author ", "Title  ", "", " Comment", "[04:00,80kbit/s]"}, "(c) 1999"},
        {"bit-rate byte 97 shows as 96", withRate(97), 2400000, false,
         {"Author ", "Title  ", "", " Comment", "[03:20,96kbit/s]"}, "(c) 1999"},
        {"first rounding: 0.5 to 0", withRate(96), 6000, false,
         {"Author ", "Title  ", "", " Comment", "[00:00,96kbit/s]"}, "(c) 1999"},
        {"first rounding: 1.5 to 2", withRate(96), 18000, false,
         {"Author ", "Title  ", "", " Comment", "[00:02,96kbit/s]"}, "(c) 1999"},
        {"first rounding: 2.5 to 2", withRate(96), 30000, false,
         {"Author ", "Title  ", "", " Comment", "[00:02,96kbit/s]"}, "(c) 1999"},
        {"second rounding: 1.5 to 2", withRate(64), 12000, false,
         {"Author ", "Title  ", "", " Comment", "[00:02,64kbit/s]"}, "(c) 1999"},
        {"second rounding: 4.5 to 4", withRate(64), 36000, false,
         {"Author ", "Title  ", "", " Comment", "[00:04,64kbit/s]"}, "(c) 1999"},
        {"bit rate 0", withRate(1), 2400000, false,
         {"Author ", "Title  ", "", " Comment", "[00:00,0kbit/s]"}, "(c) 1999"},
        {"FILE and ALBM chunks, album composed", album, 5000, true, {"Band [Live]", "T", "Live", "", "[00:00,80kbit/s]"}, ""},
        {"album not composed", album, 5000, false, {"Band", "T", "Live", "", "[00:00,80kbit/s]"}, ""},
        {"composed without author", albumOnly, 5000, true, {" [Live]", "T", "Live", "", "[00:00,80kbit/s]"}, ""},
        {"no author: stays empty", nothing, 5000, true, {"", "T", "", "", "[00:00,80kbit/s]"}, ""},
        {"decoded from Windows-1251", cyrillic, 5000, false,
         {"\xD0\x91", "\xD0\x9F\xD1\x80\xD0\xB8", "", "", "[00:00,80kbit/s]"}, ""},
    };
    for (const VqfCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(songs / "Track 1.vqf", VqfBytes(c.texts, c.size));
        state.ComposeAuthor = c.composeAuthor;
        state.TextList = false;
        state.SongCount = 0;
        const std::optional<TSongRecord> record = Read("Track 1.vqf");
        ASSERT_TRUE(record);
        EXPECT_EQ(state.SongCount, 1);
        EXPECT_EQ(state.StatusPath, folder() + "Track 1.vqf");
        ExpectFields(*record, c.expected);
        EXPECT_EQ(record->Text(TSongField::Copyright), c.copyright);
        EXPECT_EQ(record->Text(TSongField::Folder), folder());
        EXPECT_EQ(record->Text(TSongField::FileName), folder() + "Track 1.vqf");
        // The stream is the song's name with the extension changed to .vql and no folder in front.
        EXPECT_EQ(record->Text(TSongField::Stream), "Track 1.vql");
        EXPECT_EQ(record->Text(TSongField::SongType), "VQF");
        EXPECT_EQ(record->FileSize(), static_cast<int32_t>(c.size));
    }
}

TEST_F(ReadSongTest, ReadingWritesNoFile)
{
    // The link file is the run's to write, after the walk.
    test::WriteBytes(songs / "Track 1.vqf", VqfBytes({"T", "", "", "A", std::nullopt, std::nullopt, 80}));
    // Requires a record first, since a failed read would leave the output folder empty as well.
    ASSERT_TRUE(Read("Track 1.vqf"));
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(ReadSongTest, ShortNameOnlyInTheTextList)
{
    test::WriteBytes(songs / "A Long Song Name.mp3", test::Mp3Bytes(200));
    state.TextList = true;
    // Only the long name exists on disk, so the file must be opened by it; the short name goes no
    // further than the record's text.
    EXPECT_EQ(Read("A Long Song Name.mp3", "ALONGS~1.MP3")->Text(TSongField::FileName),
              folder() + "ALONGS~1.MP3");
    state.TextList = false;
    EXPECT_EQ(Read("A Long Song Name.mp3", "ALONGS~1.MP3")->Text(TSongField::FileName),
              folder() + "A Long Song Name.mp3");
}

// Errors must carry the full path, not the bare entry name, so that a caller can report or skip
// the right file.
TEST_F(ReadSongTest, FailuresNameTheFile)
{
    // A VQF header whose title length runs past the end of the file.
    std::string cut = VqfBytes({std::string(40, 'x'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(70);
    test::WriteBytes(songs / "cut.vqf", cut);
    try {
        Read("cut.vqf");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        EXPECT_EQ(e.path(), folder() + "cut.vqf");
    }
    EXPECT_EQ(state.SongCount, 1);  // counted before the header is read

    test::WriteBytes(songs / "empty.vqf", "");
    // An empty VQF is an error, while an empty MP3 is merely not taken as a song.
    EXPECT_THROW(Read("empty.vqf"), EInOutError);

    try {
        // Calls ReadSong directly to pass a known size, like an entry that was listed and then
        // deleted before it was read.
        ReadSong(state, songsFolder, TFolderEntry{"gone.mp3", "", 5000});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), folder() + "gone.mp3");
    }
}

struct TypeCase {
    const char* name;
    bool scanMP3, scanVQF, candidate;
};

// The last three letters decide, in either case and even without a dot: "trackmp3" counts, while
// "P3" is too short and the trailing space in "x.mp3 " spoils the match. The switch for that kind
// must also be on.
TEST_F(ReadSongTest, OnlyCandidatesAreOpened)
{
    // None of these files exists: a candidate fails to open, anything else is
    // ignored without a look.
    const TypeCase cases[] = {
        {"Track.Mp3", true, false, true}, {"TRACK.mp3", true, false, true},
        {"trackmp3", true, false, true},  {"track.mp", true, true, false},
        {"P3", true, true, false},        {"x.VqF", false, true, true},
        {"x.vqf", true, false, false},    {"x.mp3", false, true, false},
        {"x.mp3 ", true, true, false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.ScanMP3 = c.scanMP3;
        state.ScanVQF = c.scanVQF;
        // A marker no read would produce, so an untouched status path can be recognised
        // afterwards.
        state.StatusPath = "before";
        EXPECT_EQ(IsSongCandidate(state, c.name), c.candidate);
        if (c.candidate) {
            // The exception proves that an open was tried, because the file does not exist.
            EXPECT_THROW(ReadSong(state, songsFolder, TFolderEntry{c.name, "", 1000}), EInOutError);
        } else {
            // An empty result without an exception, and the marker still in place, show that the
            // name alone settled it.
            EXPECT_FALSE(ReadSong(state, songsFolder, TFolderEntry{c.name, "", 1000}));
            EXPECT_EQ(state.StatusPath, "before");
        }
    }
}

} // namespace
} // namespace pellucon
