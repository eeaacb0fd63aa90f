// Every reader over small and damaged files: each answers or raises
// EInOutError with its input/output code, nothing else, for files of 0 to 200 bytes.

#include "Fixtures.h"
#include "formats/Id3v1.h"
#include "formats/Mpeg.h"
#include "formats/Vqf.h"
#include "platform/FileBytes.h"
#include "platform/IoError.h"
#include "support/IoErrorCode.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace std::string_literals;

namespace pellucon {
namespace {

// Gives n bytes of the named kind. A kind without a branch in the loop, such as zero or vqf,
// starts as all NUL bytes, and a known start is then laid over the front.
std::string Pattern(const std::string& kind, std::size_t n)
{
    std::string s(n, '\0');
    // The seed is set anew on each call and the unsigned product simply wraps, so random bytes are
    // the same in every run and a shorter file is the beginning of a longer one.
    uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        if (kind == "ff")
            s[i] = '\xFF';
        else if (kind == "random")
            s[i] = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
        else if (kind == "ascending")
            s[i] = static_cast<char>(i);
    }
    // Starts that lead the readers down their other roads.
    const std::string full = test::PlainVqf(std::string(100, 'x')).bytes();
    // The s suffix matters where a literal holds NUL bytes: without it the string would end at the
    // first one. In xing the marker sits at offset 36, after 4 header bytes and 32 zeros.
    const std::map<std::string, std::string> starts = {
        {"id3v2", "ID3\x04\0\0\x7F\x7F\x7F\x7F"s},
        {"id3v2_small", "ID3\x04\0\0\0\0\0\x40"s},
        {"riff", "RIFF"},
        {"mpeg", "\xFF\xFB\x90"},
        {"xing", "\xFF\xFB\x90\x00"s + std::string(32, '\0') + "Xing\0\0\0\x03\0\0\x01\0\0\x10\0\0"s},
        {"vqf", full},
    };
    // Both sides are cut to n, so the result keeps its length: id3v2 with n = 4 gives just "ID3"
    // and the version byte. This yields headers broken off at each possible place.
    if (auto it = starts.find(kind); it != starts.end())
        s.replace(0, std::min(n, it->second.size()), it->second.substr(0, std::min(n, it->second.size())));
    return s;
}

TEST(BadInput, SmallFilesOfEveryLength)
{
    test::TempDir dir;
    const std::string path = dir / "x.mp3";
    for (const std::string kind : {"zero", "ff", "random", "ascending", "id3v2", "id3v2_small", "riff", "mpeg", "vqf"}) {
        for (std::size_t n = 0; n <= 200; ++n) {
            SCOPED_TRACE(kind + " " + std::to_string(n));
            test::WriteBytes(path, Pattern(kind, n));
            // Opened anew for each length, so that bytesRead() counts from zero for the limit
            // below.
            File file = File::OpenRead(path);
            const auto length = static_cast<int64_t>(n);

            bool accepted = false;
            EXPECT_EQ(test::IoErrorCode([&] { accepted = IsMpegAudio(file, length); }), 0);
            EXPECT_LE(file.bytesRead(), 6u);
            // Less than 128 bytes is never taken for MPEG audio, whatever the bytes say.
            if (n < 128) {
                EXPECT_FALSE(accepted);
            }
            // The counter runs on over the life of the file, so the cost of the bit rate alone is
            // the difference to this value.
            const uint64_t before = file.bytesRead();
            const int rateCode = test::IoErrorCode([&] { GetBitRate(file); });
            EXPECT_TRUE(rateCode == 0 || rateCode == kIoReadBeyondEnd) << rateCode;
            EXPECT_LE(file.bytesRead() - before, 13u);

            TId3v1Tag tag;
            // The tag is the last 128 bytes, so a shorter file ends in a read error, while a long
            // enough one without a tag is no error.
            EXPECT_EQ(test::IoErrorCode([&] { ReadId3v1Tag(file, length, tag); }), n < 128 ? kIoReadBeyondEnd : 0);

            const int vqfCode = test::IoErrorCode([&] { ReadVqfHeader(file); });
            EXPECT_TRUE(vqfCode == 0 || vqfCode == kIoReadBeyondEnd) << vqfCode;
            // The plain header's texts end at 81; the byte there is read too.
            if (kind == "vqf") {
                // The count behind 81: 40 bytes up to the first chunk, then NAME 8 + 5, COMT 8,
                // (c) 8 and AUTH 8 + 4. Reading offset 81 takes a file of 82 bytes.
                EXPECT_EQ(vqfCode, n < 82 ? kIoReadBeyondEnd : 0);
            }
        }
    }
}

// Every answer the readers give about one file, or the code each one raised.
struct Answers {
    // A code of 0 means that the reader returned without raising.
    int mpegCode = 0, rateCode = 0, timingCode = 0, tagCode = 0, vqfCode = 0;
    bool accepted = false;
    uint16_t rate = 0;
    TMpegTiming timing;
    bool tagged = false;
    std::string tag;
    TVqfHeader vqf;
};

// Source is a File or a TFileBytes, so the same calls in the same order run over both. A reader
// that raises leaves its answer at the default, and the next one is still asked.
template <class Source>
Answers AskAll(const Source& source, int64_t length)
{
    Answers a;
    a.mpegCode = test::IoErrorCode([&] { a.accepted = IsMpegAudio(source, length); });
    a.rateCode = test::IoErrorCode([&] { a.rate = GetBitRate(source); });
    a.timingCode = test::IoErrorCode([&] { a.timing = GetMpegTiming(source, length); });
    TId3v1Tag tag;
    a.tagCode = test::IoErrorCode([&] { a.tagged = ReadId3v1Tag(source, length, tag); });
    // All 128 bytes are kept, also when no tag was found, so that what the reader leaves behind in
    // that case is compared as well.
    a.tag = tag.Field(0, TId3v1Tag::kSize);
    a.vqfCode = test::IoErrorCode([&] { a.vqf = ReadVqfHeader(source); });
    return a;
}

// The answers are compared even after an error: both sides must then have kept the same values.
// The file's answers are the expected ones.
void ExpectSame(const Answers& file, const Answers& buffer)
{
    EXPECT_EQ(buffer.mpegCode, file.mpegCode);
    EXPECT_EQ(buffer.accepted, file.accepted);
    EXPECT_EQ(buffer.rateCode, file.rateCode);
    EXPECT_EQ(buffer.rate, file.rate);
    EXPECT_EQ(buffer.timingCode, file.timingCode);
    EXPECT_EQ(buffer.timing.BitRate, file.timing.BitRate);
    EXPECT_EQ(buffer.timing.Seconds, file.timing.Seconds);
    EXPECT_EQ(buffer.timing.Vbr, file.timing.Vbr);
    EXPECT_EQ(buffer.tagCode, file.tagCode);
    EXPECT_EQ(buffer.tagged, file.tagged);
    EXPECT_EQ(buffer.tag, file.tag);
    EXPECT_EQ(buffer.vqfCode, file.vqfCode);
    EXPECT_EQ(buffer.vqf.BitRate, file.vqf.BitRate);
    EXPECT_EQ(buffer.vqf.Title, file.vqf.Title);
    EXPECT_EQ(buffer.vqf.Author, file.vqf.Author);
    EXPECT_EQ(buffer.vqf.HasAlbumChunk, file.vqf.HasAlbumChunk);
    EXPECT_EQ(buffer.vqf.Album, file.vqf.Album);
}

// The readers over bytes read ahead (a head block of any size, misses read
// in blocks) answer and fail exactly as over the file read piece by piece,
// whether the head ends inside, at or beyond the offsets they look at.
TEST(BadInput, BufferFormsAnswerAsTheFileForms)
{
    test::TempDir dir;
    const std::string path = dir / "x.mp3";
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n)
        lengths.push_back(n);
    // 4095, 4096 and 4097 lie around the largest head block used below, so the file ends one byte
    // before it, exactly with it and one byte after it.
    for (std::size_t n : {1000u, 4095u, 4096u, 4097u, 4200u, 9000u})
        lengths.push_back(n);
    for (const std::string kind : {"zero", "ff", "random", "id3v2", "id3v2_small", "riff", "mpeg", "xing", "vqf"}) {
        for (const std::size_t n : lengths) {
            test::WriteBytes(path, Pattern(kind, n));
            const File file = File::OpenRead(path);
            const auto length = static_cast<int64_t>(n);
            // Asked once per file and used for all 12 pairs of head and miss size.
            const Answers fromFile = AskAll(file, length);
            for (const std::size_t head : {0u, 16u, 62u, 74u, 130u, 4096u}) {
                for (const std::size_t miss : {0u, 512u}) {
                    SCOPED_TRACE(kind + " " + std::to_string(n) + " head " + std::to_string(head) +
                                 " miss " + std::to_string(miss));
                    TFileBytes bytes(file, length, miss);
                    // With head 0 nothing is read ahead and the readers' first access is already a
                    // miss. A head longer than the file must not raise here, as no IoErrorCode
                    // stands around this call.
                    if (head > 0)
                        bytes.ReadBlock(0, head);
                    ExpectSame(fromFile, AskAll(bytes, length));
                }
            }
        }
    }
}

TEST(BadInput, FolderOpenedAsASongIsAccessDenied)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.mp3");
    EXPECT_EQ(test::IoErrorCode([&] { File::OpenRead(dir / "folder.mp3"); }), kIoAccessDenied);
    // The writer must refuse a folder with the same code as the reader, even when there is nothing
    // to edit.
    EXPECT_EQ(test::IoErrorCode([&] { WriteId3v1Tag(dir / "folder.mp3", {}); }), kIoAccessDenied);
}

} // namespace
} // namespace pellucon
