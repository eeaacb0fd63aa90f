// The probe of a song file: how few reads it makes, and that it finds what
// the file forms of the readers find.

#include "songlist/SongProbe.h"

#include "formats/Mpeg.h"
#include "platform/IoError.h"
#include "formats/Id3v2Fixtures.h"
#include "songlist/SongFiles.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

// Today's taggers: a 100 KB cover picture ahead of UTF-16 text frames. The
// probe reads the head, the frames behind the cover, the audio behind the
// tag and the tail, and never the cover itself.
TEST(SongProbe, SkipsACoverAheadOfTheTextFrames)
{
    using test::Frame;
    using test::TextBody;
    using test::Utf16Le;
    const std::string cover = Frame(3, "APIC", "\0image/jpeg\0\x03\0" + std::string(100000, '\xAB'));
    const std::string texts = Frame(3, "TIT2", TextBody(1, Utf16Le(u"Вернись в Сорренто"))) +
                              Frame(3, "TPE1", TextBody(1, Utf16Le(u"Luciano Pavarotti"))) +
                              Frame(3, "TALB", TextBody(1, Utf16Le(u"Album"))) +
                              Frame(3, "COMM", "\x01rus" + Utf16Le(u"") + "\0\0"s + Utf16Le(u"Комментарий")) +
                              Frame(3, "TYER", TextBody(1, Utf16Le(u"1999"))) +
                              Frame(3, "TCON", TextBody(1, Utf16Le(u"(17)"))) +
                              Frame(3, "TRCK", TextBody(1, Utf16Le(u"7/12")));
    const std::string tag = test::Tag(3, cover + texts, 1024);
    std::string audio = test::Mp3Bytes(200000, test::Id3Texts{"V1 title", "V1 artist", "", ""}, "\xFF\xFB\x90\x64");
    test::TempDir dir;
    const std::string path = dir / "cover.mp3";
    test::WriteBytes(path, tag + audio);

    const TSongProbe probe = ProbeSong(TSongFileType::MP3, [&](int64_t& size) {
        File file = File::OpenRead(path);
        size = file.size();
        return file;
    });
    ASSERT_FALSE(probe.Error);
    EXPECT_LE(probe.Reads, 4);
    ASSERT_TRUE(probe.Read.isMpegAudio);
    const TSongTexts shown = SongTextsByOrder(probe.Read, TTagOrder::Id3v2);
    EXPECT_EQ(shown.title, "Вернись в Сорренто");
    EXPECT_EQ(shown.artist, "Luciano Pavarotti");
    EXPECT_EQ(shown.comment, "Комментарий");
    // The list shows no year, genre or track: the probe leaves those frames undecoded.
    EXPECT_FALSE(probe.Read.id3v2.year || probe.Read.id3v2.genre || probe.Read.id3v2.track);
    EXPECT_EQ(SongTextsByOrder(probe.Read, TTagOrder::Id3v1).title, "V1 title");

    // The same reads over the file itself: far fewer bytes than the cover.
    const File file = File::OpenRead(path);
    TFileBytes bytes(file, file.size(), 512);
    bytes.ReadBlock(0, kMp3HeadSize);
    TSongRead read;
    ReadSongTexts(bytes, file.size(), TSongFileType::MP3, read);
    EXPECT_LT(file.bytesRead(), 10000u);
    EXPECT_EQ(read.id3v2.title->bytes, "Вернись в Сорренто");
    // The tag editor's reader takes every text.
    const TSongTexts whole = SongTextsByOrder(read, TTagOrder::Id3v2);
    EXPECT_EQ(whole.year, "1999");
    EXPECT_EQ(whole.genre, "Rock");
    EXPECT_EQ(whole.track, "7/12");
}

TEST(SongProbe, ReadsEachFileInAsFewReadsAsItAllows)
{
    const test::Id3Texts tag{"Title", "Artist", "Album", "Comment"};
    std::string vbr = test::Mp3Bytes(200000, tag, "\xFF\xFB\x50\x64");
    vbr.replace(36, 16, "Xing" + test::BigEndian32(3) + test::BigEndian32(1000) + test::BigEndian32(418000));
    // The farthest the MP3 readers look in a song's head: a VBRI header in the
    // frame behind a RIFF header at 72.
    std::string riff = test::Mp3Bytes(200000, tag);
    riff.replace(0, 4, "RIFF");
    riff.replace(72, 4, "\xFF\xFB\x50\x64");
    riff.replace(72 + 36, 18, "VBRI" + std::string(6, '\0') + test::BigEndian32(418000) + test::BigEndian32(1000));
    const struct {
        const char* name;
        TSongFileType type;
        std::string bytes;
        int reads;
    } cases[] = {
        {"small_mp3_one_read", TSongFileType::MP3, test::Mp3Bytes(1000, tag), 1},
        {"mp3_head_and_tail", TSongFileType::MP3, test::Mp3Bytes(100000, tag), 2},
        {"tail_just_past_the_head", TSongFileType::MP3, test::Mp3Bytes(kSongHeadSize + 1, tag), 2},
        {"vbr_head_and_tail", TSongFileType::MP3, vbr, 2},
        {"vbri_behind_riff_head_and_tail", TSongFileType::MP3, riff, 2},
        {"behind_an_id3v2_tag", TSongFileType::MP3, test::Id3v2Mp3Bytes(100000, 20000, tag, "\xFF\xFB\x90\x64"), 3},
        {"refused_needs_no_tail", TSongFileType::MP3, std::string(100000, 'x'), 1},
        {"vqf_one_read", TSongFileType::VQF,
         test::VqfBytes({"Title", "Comment", "(c)", "Author", std::nullopt, "Album", 80}, 100000), 1},
        {"vqf_text_longer_than_the_head", TSongFileType::VQF,
         test::VqfBytes({std::string(10000, 't'), "", "", "Author", std::nullopt, std::nullopt, 80}, 100000), 3},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "song";
        test::WriteBytes(path, c.bytes);
        const TSongProbe probe = ProbeSong(c.type, [&](int64_t& size) {
            File file = File::OpenRead(path);
            size = file.size();
            return file;
        });
        ASSERT_FALSE(probe.Error);
        EXPECT_EQ(probe.Reads, c.reads);
        EXPECT_EQ(probe.Size, static_cast<int64_t>(c.bytes.size()));

        // The file forms, read piece by piece, find the same.
        const File file = File::OpenRead(path);
        if (c.type == TSongFileType::MP3) {
            EXPECT_EQ(probe.Read.isMpegAudio, IsMpegAudio(file, file.size()));
            if (probe.Read.isMpegAudio) {
                TId3v1Tag fromFile;
                EXPECT_EQ(probe.Read.hasId3v1Tag, ReadId3v1Tag(file, file.size(), fromFile));
                EXPECT_EQ(probe.Read.texts.title, TrimTagField(fromFile.Title()));
                EXPECT_EQ(probe.Read.texts.comment, TrimTagField(fromFile.Comment()));
                const TMpegTiming timing = GetMpegTiming(file, file.size());
                EXPECT_EQ(probe.Read.bitRate, timing.BitRate);
                EXPECT_EQ(probe.Read.seconds, timing.Seconds);
            }
        } else {
            const TVqfHeader header = ReadVqfHeader(file);
            EXPECT_EQ(probe.Read.texts.title, header.Title);
            EXPECT_EQ(probe.Read.texts.artist, header.Author);
            EXPECT_EQ(probe.Read.texts.album, header.Album);
            EXPECT_EQ(probe.Read.bitRate, header.BitRate);
        }
    }
}

TEST(SongProbe, FailuresAreKeptForTheSongsTurn)
{
    test::TempDir dir;
    const TSongProbe missing = ProbeSong(TSongFileType::MP3, [&](int64_t& size) {
        File file = File::OpenRead(dir / "missing.mp3");
        size = file.size();
        return file;
    });
    ASSERT_TRUE(missing.Error);
    EXPECT_FALSE(missing.Read.isMpegAudio);
    try {
        std::rethrow_exception(missing.Error);
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), dir / "missing.mp3");
    }

    // Accepted, then failing behind the ID3v2 size: the acceptance is kept.
    test::WriteBytes(dir / "cut.mp3", std::string("ID3\x04\0\0\x7F\x7F\x7F\x7F", 10) + std::string(300, '\0'));
    const TSongProbe cut = ProbeSong(TSongFileType::MP3, [&](int64_t& size) {
        File file = File::OpenRead(dir / "cut.mp3");
        size = file.size();
        return file;
    });
    ASSERT_TRUE(cut.Error);
    EXPECT_TRUE(cut.Read.isMpegAudio);
}

} // namespace
} // namespace pellucon
