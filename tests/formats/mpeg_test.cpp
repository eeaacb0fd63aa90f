#include "formats/Mpeg.h"

#include "Fixtures.h"
#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>

using namespace std::string_literals;

namespace pellucon {
namespace {

using test::Bytes;

struct MpegCase {
    const char* name;
    std::string bytes;
    bool accepted;
    uint16_t bitRate; // checked only for accepted files
};

std::string Id3v2Head(std::string size) { return "ID3\x03\x00\x00"s + size; }

const std::vector<MpegCase>& Cases()
{
    static const std::vector<MpegCase> cases = {
        {"mpeg1_l3_128_bytes", Bytes(128, {{0, "\xFF\xFB\x90"}}), true, 128},
        {"mpeg1_l3_crc", Bytes(300, {{0, "\xFF\xFA\x90"}}), true, 128},
        {"mpeg1_l3_index14", Bytes(300, {{0, "\xFF\xFB\xE0"}}), true, 320},
        {"mpeg1_l3_index1", Bytes(300, {{0, "\xFF\xFB\x10"}}), true, 32},
        {"mpeg1_l2", Bytes(300, {{0, "\xFF\xFD\x90"}}), true, 160},
        {"mpeg1_l2_index14", Bytes(300, {{0, "\xFF\xFD\xE4"}}), true, 384},
        {"mpeg1_l2_index1", Bytes(300, {{0, "\xFF\xFD\x1F"}}), true, 32},
        {"mpeg2_l3", Bytes(300, {{0, "\xFF\xF3\x90"}}), true, 80},
        {"mpeg2_l3_crc", Bytes(300, {{0, "\xFF\xF2\x90"}}), true, 80},
        {"mpeg25_l3_index14", Bytes(300, {{0, "\xFF\xE3\xE0"}}), true, 160},
        {"mpeg25_l3_crc_index1", Bytes(300, {{0, "\xFF\xE2\x10"}}), true, 8},
        {"free_format_index", Bytes(300, {{0, "\xFF\xFB\x00"}}), true, 0},
        {"forbidden_index", Bytes(300, {{0, "\xFF\xFD\xF0"}}), true, 0},
        // Fewer than 128 bytes: nothing is read, nothing accepted.
        {"127_bytes", Bytes(127, {{0, "\xFF\xFB\x90"}}), false, 0},
        // The ID3v2 size 00 00 02 01 puts the frame at 257 + 10 = 267.
        {"id3v2_skipped", Bytes(400, {{0, Id3v2Head("\x00\x00\x02\x01"s)}, {267, "\xFF\xFB\x90"}}), true, 128},
        // Exactly 128 bytes: no skip, and "ID" selects no table.
        {"id3v2_128_bytes", Bytes(128, {{0, Id3v2Head("\x00\x00\x00\x10"s)}, {26, "\xFF\xFB\x90"}}), true, 0},
        {"riff_at_60", Bytes(300, {{0, "RIFF"}, {60, "\xFF\xFB\x90"}}), true, 128},
        {"riff_at_72", Bytes(300, {{0, "RIFF"}, {72, "\xFF\xFD\x90"}}), true, 160},
        {"riff_without_header", Bytes(300, {{0, "RIFF"}}), false, 0},
        // The second look at 72 serves the test only; the bit rate stays unknown.
        {"plain_start_header_at_72", Bytes(300, {{72, "\xFF\xFB\x90"}}), true, 0},
        {"layer2_crc_alone", Bytes(300, {{0, "\xFF\xFC\x90"}}), false, 0},
        {"layer2_crc_header_at_72", Bytes(300, {{0, "\xFF\xFC\x90"}, {72, "\xFF\xFB\x90"}}), true, 0},
        {"layer1", Bytes(300, {{0, "\xFF\xFE\x90"}}), false, 0},
        {"mpeg2_layer2", Bytes(300, {{0, "\xFF\xF5\x90"}}), false, 0},
        {"lower_case_id", Bytes(300, {{0, "id3"}}), false, 0},
        // The longest road: ID3v2 skip to a RIFF marker, then 60, then 72.
        {"id3v2_then_riff_then_72",
         Bytes(300, {{0, Id3v2Head("\x00\x00\x00\x20"s)}, {42, "RI"}, {72, "\xFF\xFB\x50"}}), true, 64},
    };
    return cases;
}

class MpegTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MpegTest, AcceptsAndFindsBitRateReadingFewBytes)
{
    const MpegCase& c = Cases()[GetParam()];
    test::TempDir dir;
    const std::string path = dir / "song.mp3";
    test::WriteBytes(path, c.bytes);

    File file = File::OpenRead(path);
    EXPECT_EQ(IsMpegAudio(file, static_cast<int64_t>(c.bytes.size())), c.accepted);
    EXPECT_LE(file.bytesRead(), 6u);
    if (c.bytes.size() < 128) {
        EXPECT_EQ(file.bytesRead(), 0u);
    }

    if (c.accepted) {
        const uint64_t before = file.bytesRead();
        EXPECT_EQ(GetBitRate(file), c.bitRate);
        EXPECT_LE(file.bytesRead() - before, 13u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MpegTest, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& param) { return std::string(Cases()[param.param].name); });

// Every index of the three tables, against the values of the MPEG audio standards.
TEST(MpegBitRate, FullTables)
{
    const std::array<std::pair<std::string, std::array<uint16_t, 16>>, 3> tables = {{
        {"\xFF\xFB", {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        {"\xFF\xFD", {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}},
        {"\xFF\xF3", {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    }};
    test::TempDir dir;
    for (const auto& [word, rates] : tables) {
        for (unsigned index = 0; index < 16; ++index) {
            const std::string path = dir / "t.mp3";
            test::WriteBytes(path, Bytes(200, {{0, word + std::string(1, char(index << 4 | 0x4))}}));
            EXPECT_EQ(GetBitRate(File::OpenRead(path)), rates[index])
                << "word " << std::hex << int(uint8_t(word[1])) << " index " << std::dec << index;
        }
    }
}

TEST(MpegBitRate, Id3v2SizePastTheEndIsReadBeyondEnd)
{
    test::TempDir dir;
    const std::string path = dir / "cut.mp3";
    // 0x7F7F7F7F synchsafe: a tag of 256 MiB in a 300-byte file.
    test::WriteBytes(path, Bytes(300, {{0, Id3v2Head("\x7F\x7F\x7F\x7F"s)}}));
    File file = File::OpenRead(path);
    EXPECT_TRUE(IsMpegAudio(file, file.size()));
    try {
        GetBitRate(file);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
}

// The length comes from the folder listing; a file that shrank since then
// fails on the read instead of being judged on bytes it no longer has.
TEST(MpegAudio, FileShorterThanItsListedLengthIsReadBeyondEnd)
{
    test::TempDir dir;
    const std::string path = dir / "gone.mp3";
    test::WriteBytes(path, "RI");
    File file = File::OpenRead(path);
    EXPECT_THROW(IsMpegAudio(file, 4096), EInOutError);
}

} // namespace
} // namespace pellucon

namespace pellucon {
namespace {

std::string Be32(uint32_t v) { return test::BigEndian(v); }

// "Xing" (or "Info") with its flags and the counts the flags announce.
std::string XingHeader(const char* id, uint32_t flags, uint32_t frames, uint32_t bytes)
{
    std::string h = std::string(id) + Be32(flags);
    if (flags & 1)
        h += Be32(frames);
    if (flags & 2)
        h += Be32(bytes);
    return h;
}

struct TimingCase {
    const char* name;
    std::string bytes;
    uint16_t bitRate;
    int64_t seconds;
    bool vbr;
};

TEST(MpegTiming, VbrHeadersGiveTimeAndAverageRate)
{
    const std::string tag = "TAG" + std::string(125, '\0');
    const TimingCase cases[] = {
        // 1000 frames of 1152 samples at 44.1 kHz: 26.1 s; 418000 bytes: 128.01 kbit/s.
        {"mpeg1_stereo_xing_at_36",
         Bytes(4000, {{0, "\xFF\xFB\x50\x64"}, {36, XingHeader("Xing", 3, 1000, 418000)}}), 128, 26, true},
        {"mpeg1_mono_xing_at_21",
         Bytes(4000, {{0, "\xFF\xFB\x50\xC4"}, {21, XingHeader("Xing", 15, 1000, 418000)}}), 128, 26, true},
        // MPEG-2 at 22.05 kHz, 576 samples a frame: 26.1 s, 64.006 kbit/s.
        {"mpeg2_stereo_xing_at_21",
         Bytes(4000, {{0, "\xFF\xF3\x90\x44"}, {21, XingHeader("Xing", 3, 1000, 209000)}}), 64, 26, true},
        // MPEG 2.5 at 11.025 kHz, mono: 52.2 s, 15.3 kbit/s.
        {"mpeg25_mono_xing_at_13",
         Bytes(4000, {{0, "\xFF\xE3\x90\xC0"}, {13, XingHeader("Xing", 3, 1000, 100000)}}), 15, 52, true},
        // "VBRI": bytes, then frames, 32 bytes behind the frame header.
        {"vbri_at_36",
         Bytes(4000, {{0, "\xFF\xFB\x90\x64"}, {36, "VBRI\x00\x01\x00\x00\x00\x50"s + Be32(836000) + Be32(2000)}}),
         128, 52, true},
        // No byte count: the audio is the file behind the first frame's start, less the ID3v1 tag.
        {"xing_frames_only",
         Bytes(100000, {{0, "\xFF\xFB\x90\x64"}, {36, XingHeader("Xing", 1, 100, 0)}, {100000 - 128, tag}}),
         306, 2, true},
        {"xing_behind_id3v2",
         Bytes(4000, {{0, Id3v2Head("\x00\x00\x02\x01"s)}, {267, "\xFF\xFB\x50\x64"},
                      {267 + 36, XingHeader("Xing", 3, 1000, 418000)}}),
         128, 26, true},
        // A constant-rate file: its "Info" header changes nothing (16000 bytes at 128 kbit/s: 1 s).
        {"info_is_constant_rate",
         Bytes(16000, {{0, "\xFF\xFB\x90\x64"}, {36, XingHeader("Info", 3, 1000, 418000)}}), 128, 1, false},
        {"xing_without_frame_count",
         Bytes(16000, {{0, "\xFF\xFB\x90\x64"}, {36, XingHeader("Xing", 2, 0, 418000)}}), 128, 1, false},
        {"xing_zero_frames",
         Bytes(16000, {{0, "\xFF\xFB\x90\x64"}, {36, XingHeader("Xing", 3, 0, 418000)}}), 128, 1, false},
        // Layer II frames carry no VBR header; nor does a mono frame at the stereo offset.
        {"layer2_ignored",
         Bytes(16000, {{0, "\xFF\xFD\x80\x64"}, {36, XingHeader("Xing", 3, 1000, 418000)}}), 128, 1, false},
        {"mono_xing_at_stereo_offset",
         Bytes(16000, {{0, "\xFF\xFB\x90\xC4"}, {36, XingHeader("Xing", 3, 1000, 418000)}}), 128, 1, false},
        // Cut inside the header: no VBR header, and no error either.
        {"cut_inside_xing", Bytes(130, {{0, "\xFF\xFB\x90\x64"}, {36, "Xing"}}), 128, 0, false},
        {"unknown_rate_no_time", Bytes(16000, {{0, "\xFF\xFB\x00\x64"}}), 0, 0, false},
    };
    test::TempDir dir;
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "song.mp3";
        test::WriteBytes(path, c.bytes);
        const File file = File::OpenRead(path);
        const TMpegTiming timing = GetMpegTiming(file, file.size());
        EXPECT_EQ(timing.BitRate, c.bitRate);
        EXPECT_EQ(timing.Seconds, c.seconds);
        EXPECT_EQ(timing.Vbr, c.vbr);
        // The first frame's own rate is still what GetBitRate answers.
        if (!c.vbr) {
            EXPECT_EQ(GetBitRate(file), c.bitRate);
        }
    }
}

} // namespace
} // namespace pellucon
