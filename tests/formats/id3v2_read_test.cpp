// The ID3v2 reader over files that other taggers wrote, cross-checked with
// TagLib, and over tags made by hand where no tool writes them.
#include "formats/Id3v2.h"

#include "Fixtures.h"
#include "Id3v2Fixtures.h"
#include "formats/Genres.h"
#include "formats/SongTexts.h"
#include "platform/IoError.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

using test::Frame;
using test::Tag;
using test::TextBody;

// Twenty MPEG-1 Layer III frames of 128 kbit/s: audio every reader accepts.
std::string Audio()
{
    std::string frames;
    // Four header bytes and 413 zeros make 417, which is 144 * 128000 / 44100 rounded down. A
    // reader that steps by the computed frame length lands on the next sync.
    for (int i = 0; i < 20; ++i)
        frames += "\xFF\xFB\x90\x44"s + std::string(413, '\0');
    return frames;
}

// Hands over the true file size. Tests that need a false size call ReadId3v2Texts themselves.
TSongRead ReadFile(const std::string& path)
{
    File file = File::OpenRead(path);
    return ReadSongTexts(file, file.size(), TSongFileType::MP3);
}

// The word for a missing text keeps it apart from one that is present but empty. The code page
// matters just for texts not marked unicode; the others are UTF-8 already.
std::string Text(const std::optional<TId3v2Text>& text, TCodePage page = TCodePage::Cp1252)
{
    if (!text)
        return "<none>";
    return text->unicode ? text->bytes : DecodeTagText(text->bytes, page);
}

// The UTF-8 locale lets the tools take Cyrillic arguments whatever the machine's own settings are.
// A failing ASSERT leaves this function and not the calling test, and it compiles here because the
// return type is void.
void RunTool(std::vector<std::string> args)
{
    const test::ProgramResult r = test::RunProgram(std::move(args), {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"}, "/");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
}

// Arguments are the path, the minor version to save as (3 or 4) and the text encoding number. The
// comment described as iTunNORM must not be taken for the song's comment, which has an empty
// description. The picture of 100,002 bytes makes sizes that need three synchsafe bytes. The year
// goes into TDRC for 2.4 and into TYER for 2.3, and both must read as 2004.
const char* kMutagen = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM, TDRC, TYER, TCON, TRCK, APIC
path, version, enc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = ID3()
t.add(COMM(encoding=enc, lang='rus', desc='iTunNORM', text='not this'))
t.add(COMM(encoding=enc, lang='rus', desc='', text='Комментарий'))
t.add(TIT2(encoding=enc, text='Вернись в Сорренто'))
t.add(TPE1(encoding=enc, text='Мумий Тролль'))
t.add(TALB(encoding=enc, text='Motörhead ♪'))
t.add(TDRC(encoding=enc, text='2004-05-01') if version == 4 else TYER(encoding=enc, text='2004'))
t.add(TCON(encoding=enc, text='(17)'))
t.add(TRCK(encoding=enc, text='3/12'))
t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=b'\xff\xd8' + b'\x00' * 100000))
t.save(path, v2_version=version)
)";

// Needs python3 with mutagen, eyeD3 and id3v2 under /usr/bin. The expected column holds what our
// reader shows, not what was typed: genre 17 comes back as Rock, and eyeD3 stores track 3 as 03.
TEST(Id3v2Read, FilesOfOtherTaggers)
{
    test::TempDir dir;
    const struct {
        const char* what;
        std::vector<std::string> command;  // "%" stands for the file
        uint8_t major;
        std::string title, artist, album, comment, year, genre, track;
    } cases[] = {
        {"mutagen 2.3 UTF-16", {"/usr/bin/python3", "-c", kMutagen, "%", "3", "1"}, 3,
         "Вернись в Сорренто", "Мумий Тролль", "Motörhead ♪", "Комментарий", "2004", "Rock", "3/12"},
        {"mutagen 2.4 UTF-8", {"/usr/bin/python3", "-c", kMutagen, "%", "4", "3"}, 4,
         "Вернись в Сорренто", "Мумий Тролль", "Motörhead ♪", "Комментарий", "2004", "Rock", "3/12"},
        {"mutagen 2.4 UTF-16BE", {"/usr/bin/python3", "-c", kMutagen, "%", "4", "2"}, 4,
         "Вернись в Сорренто", "Мумий Тролль", "Motörhead ♪", "Комментарий", "2004", "Rock", "3/12"},
        {"eyeD3 2.3", {"/usr/bin/eyeD3", "--to-v2.3", "-t", "Кино", "-a", "DJ Грув", "-A", "Ça plane pour moi",
                       "-c", "Hello", "--recording-date", "1999", "-G", "Rock", "-n", "3", "%"},
         3, "Кино", "DJ Грув", "Ça plane pour moi", "Hello", "1999", "Rock", "03"},
        {"eyeD3 2.4", {"/usr/bin/eyeD3", "--to-v2.4", "-t", "Кино", "-a", "DJ Грув", "-A", "Album", "-c", "Hello",
                       "--recording-date", "1999", "-G", "17", "-n", "3", "%"},
         4, "Кино", "DJ Грув", "Album", "Hello", "1999", "Rock", "03"},
        {"id3v2", {"/usr/bin/id3v2", "-t", "Title", "-a", "Artist", "-A", "Album", "-c", "Comment", "-y", "1999",
                   "-g", "17", "-T", "3/12", "%"},
         3, "Title", "Artist", "Album", "Comment", "1999", "Rock", "3/12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "song.mp3";
        // Starts again from bare audio, so a tool does not add to the tag of the case before.
        test::WriteBytes(path, Audio());
        // The table is const, so the path goes into a copy. An argument is replaced when it is
        // exactly the percent sign.
        std::vector<std::string> command = c.command;
        for (std::string& arg : command)
            if (arg == "%")
                arg = path;
        RunTool(command);

        const TSongRead read = ReadFile(path);
        ASSERT_TRUE(read.isMpegAudio);
        const TId3v2Texts& v2 = read.id3v2;
        ASSERT_TRUE(v2.found);
        EXPECT_FALSE(v2.broken);
        EXPECT_EQ(v2.major, c.major);
        EXPECT_EQ(Text(v2.title), c.title);
        EXPECT_EQ(Text(v2.artist), c.artist);
        EXPECT_EQ(Text(v2.album), c.album);
        EXPECT_EQ(Text(v2.comment), c.comment);
        EXPECT_EQ(Text(v2.year), c.year);
        EXPECT_EQ(Text(v2.genre), c.genre);
        EXPECT_EQ(Text(v2.track), c.track);

        // TagLib reads the same texts from the same file.
        TagLib::MPEG::File other(path.c_str(), false);
        ASSERT_TRUE(other.isValid());
        TagLib::ID3v2::Tag* tag = other.ID3v2Tag();
        // The tag belongs to the TagLib file object and must not be deleted or used after it.
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->header()->majorVersion(), c.major);
        // Passing true asks TagLib for UTF-8, the form Text returns. Year and track are left out
        // of the comparison because TagLib gives them as numbers, where 3/12 would be just 3.
        EXPECT_EQ(tag->title().to8Bit(true), Text(v2.title));
        EXPECT_EQ(tag->artist().to8Bit(true), Text(v2.artist));
        EXPECT_EQ(tag->album().to8Bit(true), Text(v2.album));
        EXPECT_EQ(tag->comment().to8Bit(true), Text(v2.comment));
        EXPECT_EQ(tag->genre().to8Bit(true), Text(v2.genre));
    }
}

TEST(Id3v2Read, HandMadeTags)
{
    const std::string audio = Audio();
    const std::string cyrillic = "\xCA\xE8\xED\xEE"s;  // "Кино" in Windows-1251
    // In little-endian order U+00FF is FF 00, so escaping gives FF 00 00. A reader that skips the
    // undoing, or removes both zeros, shifts the text behind it by a byte.
    const std::string unsyncBody = TextBody(1, test::Utf16Le(u"\u00FFx"));
    // The page column chooses how 8-bit texts are shown: byte E9 is й under Windows-1251 and é
    // under 1252. An unreadable TIT2 does not use up the title, so the plain one after it still
    // counts, and an empty TPE1 likewise gives way to the later one.
    const struct {
        const char* what;
        std::string tag;
        std::string title, artist;
        TCodePage page;
    } cases[] = {
        {"2.2", Tag(2, Frame(2, "TT2", TextBody(0, "Song")) + Frame(2, "TP1", TextBody(1, test::Utf16Le(u"Кино")))),
         "Song", "Кино", TCodePage::Cp1252},
        {"1251 bytes in an ISO-8859-1 frame", Tag(3, Frame(3, "TIT2", TextBody(0, cyrillic)) + Frame(3, "TPE1", TextBody(0, "Caf\xE9"))),
         "Кино", "Caf\xD0\xB9", TCodePage::Cp1251},
        {"1252 bytes in an ISO-8859-1 frame", Tag(3, Frame(3, "TPE1", TextBody(0, "Caf\xE9")) + Frame(3, "TIT2", TextBody(0, "x"))),
         "x", "Café", TCodePage::Cp1252},
        {"2.3 unsynchronised", Tag(3, AddUnsynchronisation(Frame(3, "TIT2", unsyncBody) + Frame(3, "TPE1", TextBody(0, "B"))), 16, 0x80),
         "\u00FFx", "B", TCodePage::Cp1252},
        {"2.2 unsynchronised", Tag(2, AddUnsynchronisation(Frame(2, "TT2", unsyncBody)), 0, 0x80), "\u00FFx", "<none>",
         TCodePage::Cp1252},
        {"2.4 frame unsynchronised", Tag(4, Frame(4, "TIT2", AddUnsynchronisation(unsyncBody), kV24FrameUnsynchronised)),
         "\u00FFx", "<none>", TCodePage::Cp1252},
        {"2.3 extended header", Tag(3, "\0\0\0\x06\0\0\0\0\0\0"s + Frame(3, "TIT2", TextBody(0, "Ext")), 32, 0x40), "Ext",
         "<none>", TCodePage::Cp1252},
        {"2.4 extended header", Tag(4, test::Synchsafe(6) + "\x01\x00"s + Frame(4, "TIT2", TextBody(3, "Ext")), 0, 0x40),
         "Ext", "<none>", TCodePage::Cp1252},
        {"compressed and encrypted frames skipped",
         Tag(3, Frame(3, "TIT2", "\0\0\0\x05xx"s, kV23FrameCompressed) + Frame(3, "TPE1", "\x80" + TextBody(0, "X"), kV23FrameEncrypted) +
                    Frame(3, "TIT2", TextBody(0, "Plain"))),
         "Plain", "<none>", TCodePage::Cp1252},
        {"first title wins, empty texts count as none",
         Tag(3, Frame(3, "TPE1", TextBody(0, "")) + Frame(3, "TIT2", TextBody(0, "One")) + Frame(3, "TIT2", TextBody(0, "Two")) +
                    Frame(3, "TPE1", TextBody(0, "Art"))),
         "One", "Art", TCodePage::Cp1252},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "hand.mp3";
        // The audio behind the tag is what lets the file pass as MPEG; the tag alone would not
        // show that the reader finds its end.
        test::WriteBytes(path, c.tag + audio);
        const TSongRead read = ReadFile(path);
        ASSERT_TRUE(read.isMpegAudio);
        ASSERT_TRUE(read.id3v2.found);
        EXPECT_FALSE(read.id3v2.broken);
        EXPECT_EQ(Text(read.id3v2.title, c.page), c.title);
        EXPECT_EQ(Text(read.id3v2.artist, c.page), c.artist);
        // The walk over the tag in memory gives the same.
        const auto tag = ParseId3v2Tag(c.tag);
        ASSERT_TRUE(tag);
        // Two ways must agree here: texts picked while reading the file, and texts picked from
        // frames already parsed. A change to the choice of frames has to hold for both.
        const TId3v2Texts fromMemory = Id3v2TextsOf(*tag);
        EXPECT_EQ(Text(fromMemory.title, c.page), c.title);
        EXPECT_EQ(Text(fromMemory.artist, c.page), c.artist);
    }
}

TEST(Id3v2Read, YearIsTheFirstFourCharacters)
{
    // Characters are counted, not bytes: 20éé is six bytes in UTF-8 but four in an ISO-8859-1
    // frame. A text shorter than four characters is kept whole.
    const struct {
        std::string body, year;
    } cases[] = {
        {TextBody(3, "2004-05-01T10:00"), "2004"},
        {TextBody(3, "20\xC3\xA9\xC3\xA9-01"), "20\xC3\xA9\xC3\xA9"},  // never cut inside a character
        {TextBody(1, test::Utf16Le(u"1999")), "1999"},
        {TextBody(0, "19\xE9\xE9x"), "19\xE9\xE9"},
        {TextBody(0, "99"), "99"},
    };
    for (const auto& c : cases) {
        const auto tag = ParseId3v2Tag(Tag(4, Frame(4, "TDRC", c.body)));
        ASSERT_TRUE(tag);
        const TId3v2Texts texts = Id3v2TextsOf(*tag);
        ASSERT_TRUE(texts.year) << c.year;
        // Compares the stored bytes without the Text helper, so no code page conversion comes
        // between the cut and the check.
        EXPECT_EQ(texts.year->bytes, c.year);
    }
}

TEST(Id3v2Read, GenreForms)
{
    // A name behind the number wins over the number, and a doubled opening bracket stands for a
    // real one. Numbers past the list stay as written: 191 is the last with a name, so (192) is
    // shown unchanged. Leading zeros do no harm, as 017 is still 17.
    const struct {
        std::string stored, shown;
    } cases[] = {
        {"(17)", "Rock"}, {"17", "Rock"}, {"(17)Hard Rock", "Hard Rock"}, {"Rock", "Rock"},
        {"(191)", "Psybient"}, {"(192)", "(192)"}, {"192", "192"}, {"((17)", "(17)"},
        {"(RX)", "Remix"}, {"(CR)", "Cover"}, {"0", "Blues"}, {"017", "Rock"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GenreText(c.stored), c.shown) << c.stored;
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(191), "Psybient");
    // Past the end there is no value, so a caller may pass any genre byte and test the result
    // before using it.
    EXPECT_FALSE(GenreName(192));
    EXPECT_FALSE(GenreName(255));
    // The lookup by name ignores case but wants the whole name, so one extra letter finds nothing.
    EXPECT_EQ(GenreNumber("rock"), 17u);
    EXPECT_FALSE(GenreNumber("Rockx"));
}

TEST(Id3v2Read, GenreListMatchesMutagen)
{
    test::TempDir dir;
    // The first line break in the script is real and parts two Python statements; the doubled
    // backslash reaches Python as an escape inside its string.
    const test::ProgramResult r = test::RunProgram(
        {"/usr/bin/python3", "-c", "from mutagen._constants import GENRES\nprint('\\n'.join(GENRES))"},
        {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"}, "/");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A genre's number is its place in the list, so order counts as much as spelling. Joining
    // everything into one text also catches a missing or extra entry at the end. Each name gets a
    // line break, as print adds one after the last.
    std::string ours;
    for (unsigned i = 0; i < kGenreCount; ++i)
        ours += std::string(*GenreName(i)) + "\n";
    EXPECT_EQ(r.out, ours);
}

// Cut files and sizes that lie: the texts before the break, no read past
// the file, and the MPEG test goes on behind the tag as before.
TEST(Id3v2Read, TruncatedAndLyingSizes)
{
    const std::string title = Frame(3, "TIT2", TextBody(0, "Song"));
    const std::string artist = Frame(3, "TPE1", TextBody(0, "Band"));
    const std::string whole = Tag(3, title + artist, 20);
    // The second body starts at offset 35, and 0xFFFFFFF0 + 35 wraps to 19 in 32 bits, which would
    // seem to lie inside the tag. The bound check must not be fooled by that.
    const std::string lyingFrame = Tag(3, title + "TPE1"s + test::Plain(0xFFFFFFF0u) + "\0\0"s + TextBody(0, "Band"));
    std::string lyingTag = whole;
    // Bytes 6 to 9 of the header hold the tag size; this is the largest that 28 bits allow. The
    // row still yields both texts, since the frames and the padding behind them are all in the
    // file.
    lyingTag.replace(6, 4, test::Synchsafe(0x0FFFFFFF));
    // Frames are 15 bytes here, so a cut at 10 + 15 + 12 leaves the second header whole and two
    // bytes of its five-byte body. In the 2.4 row, FF is not synchsafe and 255 as a plain size
    // leads past the tag, so neither reading works. Flag 0x40 means an extended header in 2.3 but
    // compression of the whole tag in 2.2.
    const struct {
        const char* what;
        std::string bytes;
        std::string title, artist;
        bool broken;
    } cases[] = {
        {"whole", whole + Audio(), "Song", "Band", false},
        {"frame size past the tag", lyingFrame + Audio(), "Song", "<none>", true},
        {"tag size past the file", lyingTag, "Song", "Band", false},
        {"file ends inside the second frame", whole.substr(0, 10 + title.size() + 12), "Song", "<none>", true},
        {"file ends inside a frame header", whole.substr(0, 10 + title.size() + 4), "Song", "<none>", true},
        {"file ends inside the first body", whole.substr(0, 14), "<none>", "<none>", true},
        {"2.4 size not synchsafe and landing nowhere",
         Tag(4, title + "TPE1\x00\x00\x00\xFF\0\0"s + TextBody(0, "Band")), "Song", "<none>", true},
        {"extended header larger than the tag", Tag(3, "\x7F\0\0\0"s + title, 0, 0x40), "<none>", "<none>", true},
        {"2.2 compressed tag", Tag(2, Frame(2, "TT2", TextBody(0, "Song")), 0, 0x40), "<none>", "<none>", true},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "cut.mp3";
        test::WriteBytes(path, c.bytes);
        File file = File::OpenRead(path);
        TFileBytes bytes(file, file.size(), 512);
        // Called directly rather than through ReadFile, because several rows have no audio behind
        // the tag.
        const TId3v2Texts texts = ReadId3v2Texts(bytes, file.size());
        EXPECT_TRUE(texts.found);
        EXPECT_EQ(Text(texts.title), c.title);
        EXPECT_EQ(Text(texts.artist), c.artist);
        // Just the rows marked true are checked for the flag; false in the table asks nothing of
        // it.
        if (c.broken) {
            EXPECT_TRUE(texts.broken);
        }
        // A listed size larger than the file: the read stops at the file's end.
        TFileBytes longer(file, file.size() + 1000000, 512);
        EXPECT_NO_THROW(ReadId3v2Texts(longer, file.size() + 1000000));
    }
}

TEST(Id3v2Read, OnlyTheFieldsAskedFor)
{
    // The list's four texts, then a frame whose size lies, then a year: a
    // reader of the list's texts stops before the lie, one of every text
    // meets it. The unsynchronised tag takes the other path of the reader.
    const std::string wanted = Frame(3, "TYER", TextBody(0, "1999")) + Frame(3, "TIT2", TextBody(0, "Song")) +
                               Frame(3, "TPE1", TextBody(1, test::Utf16Le(u"Кино"))) +
                               Frame(3, "TALB", TextBody(0, "Disc")) + Frame(3, "COMM", "\0eng\0Note"s);
    // The claimed size is 16,777,200 bytes, far past the end of the tag, so a walk that gets here
    // cannot go on to any later frame.
    const std::string lie = "TCON"s + test::Plain(0xFFFFF0u) + "\0\0"s + TextBody(0, "Rock");
    const struct {
        const char* what;
        std::string tag;
    } cases[] = {
        {"plain", Tag(3, wanted + lie + Frame(3, "TRCK", TextBody(0, "7")))},
        {"unsynchronised", Tag(3, AddUnsynchronisation(wanted + lie), 0, 0x80)},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "song.mp3";
        test::WriteBytes(path, c.tag + Audio());
        File file = File::OpenRead(path);
        TFileBytes bytes(file, file.size(), 512);
        // With the list's fields asked for, reading may end once title, artist, album and comment
        // are found; COMM is the last of them and stands right before the false size.
        const TId3v2Texts list = ReadId3v2Texts(bytes, file.size(), kId3v2ListFields);
        EXPECT_EQ(Text(list.title), "Song");
        EXPECT_EQ(Text(list.artist), "Кино");
        EXPECT_EQ(Text(list.album), "Disc");
        // The COMM body is an encoding byte, three letters of language, an empty description
        // closed by a zero, and then the text.
        EXPECT_EQ(Text(list.comment), "Note");
        // The year frame comes first in the tag and is passed over, since a field not asked for
        // stays empty even when its frame was met.
        EXPECT_FALSE(list.year || list.genre || list.track);
        // The same TFileBytes serves a second read, so a read must begin at the tag's start
        // wherever the one before it stopped.
        const TId3v2Texts all = ReadId3v2Texts(bytes, file.size());
        EXPECT_EQ(Text(all.year), "1999");
        EXPECT_EQ(Text(all.title), "Song");
        EXPECT_EQ(Text(all.comment), "Note");
        EXPECT_FALSE(all.genre || all.track);
        // The flag shows how far the walk went: the short read stops before the false size, the
        // full one runs into it. It is checked for the plain tag alone. The string_view makes this
        // a comparison of text and not of addresses.
        if (std::string_view(c.what) == "plain") {
            EXPECT_FALSE(list.broken);
            EXPECT_TRUE(all.broken);
        }
    }
}

TEST(Id3v2Read, TagOrderRule)
{
    test::TempDir dir;
    const std::string path = dir / "both.mp3";
    // An ID3v1 tag is exactly 128 bytes: 3 for the mark, 30 each for title, artist and album, 4
    // for the year, 28 of comment, a zero with the track number 5, and the genre byte 0x11, which
    // is 17 or Rock. The zero fill must change with any text put in.
    const std::string v1 = "TAG" + std::string("V1 title") + std::string(22, '\0') + std::string("V1 artist") +
                           std::string(21, '\0') + std::string(30, '\0') + "1999" + std::string(28, '\0') + "\0\x05"s +
                           "\x11";
    // At 32 characters the title cannot fit an ID3v1 field of 30 bytes, so the full text can have
    // come from this tag alone.
    const std::string v2 = Tag(3, Frame(3, "TIT2", TextBody(1, test::Utf16Le(u"A title longer than thirty bytes"))), 100);
    // The ID3v1 tag has to be the last 128 bytes of the file to be found.
    test::WriteBytes(path, v2 + Audio() + v1);
    const TSongRead read = ReadFile(path);
    ASSERT_TRUE(read.hasId3v1Tag);
    EXPECT_EQ(TagNames(read), "ID3v2.3 and ID3v1");

    // The order is applied field by field: the preferred tag gives its title, and the fields it
    // lacks are filled from the other. The unicode marks follow each field's own source, as one
    // result can mix UTF-8 with 8-bit text.
    const TSongTexts byV2 = SongTextsByOrder(read, TTagOrder::Id3v2);
    EXPECT_EQ(byV2.title, "A title longer than thirty bytes");
    EXPECT_TRUE(byV2.unicode.title);
    EXPECT_EQ(byV2.artist, "V1 artist");  // the ID3v2 tag has no artist
    EXPECT_FALSE(byV2.unicode.artist);
    EXPECT_EQ(byV2.year, "1999");
    EXPECT_EQ(byV2.genre, "Rock");
    EXPECT_EQ(byV2.track, "5");

    const TSongTexts byV1 = SongTextsByOrder(read, TTagOrder::Id3v1);
    EXPECT_EQ(byV1.title, "V1 title");
    EXPECT_FALSE(byV1.unicode.title);

    // Without an ID3v1 tag the ID3v2 texts show under either order.
    const std::string only = dir / "only.mp3";
    test::WriteBytes(only, v2 + Audio());
    const TSongRead onlyRead = ReadFile(only);
    EXPECT_EQ(TagNames(onlyRead), "ID3v2.3");
    EXPECT_EQ(SongTextsByOrder(onlyRead, TTagOrder::Id3v1).title, "A title longer than thirty bytes");
    // A text that neither tag has comes out as an empty string.
    EXPECT_EQ(SongTextsByOrder(onlyRead, TTagOrder::Id3v1).artist, "");

    // The words are matched exactly, in lower case, and TagOrderWord gives back the same spelling
    // that TagOrderFromWord accepts.
    EXPECT_EQ(TagOrderFromWord("id3v1"), TTagOrder::Id3v1);
    EXPECT_EQ(TagOrderFromWord("id3v2"), TTagOrder::Id3v2);
    EXPECT_FALSE(TagOrderFromWord("ID3v2"));
    EXPECT_STREQ(TagOrderWord(TTagOrder::Id3v1), "id3v1");
}

} // namespace
} // namespace pellucon
