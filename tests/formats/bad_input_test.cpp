// Every reader over small and damaged files: each answers or raises the
// documented input/output error, nothing else, for files of 0 to 200 bytes.

#include "Fixtures.h"
#include "formats/Id3v1.h"
#include "formats/Mpeg.h"
#include "formats/Vqf.h"
#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace std::string_literals;

namespace pellucon {
namespace {

// Runs action; answers 0 or the code of the EInOutError it raised. Any other
// exception fails the test.
int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EInOutError& e) {
        return e.code();
    }
    return 0;
}

std::string Pattern(const std::string& kind, std::size_t n)
{
    std::string s(n, '\0');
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
    const std::map<std::string, std::string> starts = {
        {"id3v2", "ID3\x04\0\0\x7F\x7F\x7F\x7F"s},
        {"id3v2_small", "ID3\x04\0\0\0\0\0\x40"s},
        {"riff", "RIFF"},
        {"mpeg", "\xFF\xFB\x90"},
        {"vqf", full},
    };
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
            File file = File::OpenRead(path);
            const auto length = static_cast<int64_t>(n);

            bool accepted = false;
            EXPECT_EQ(CodeOf([&] { accepted = IsMpegAudio(file, length); }), 0);
            EXPECT_LE(file.bytesRead(), 6u);
            if (n < 128) {
                EXPECT_FALSE(accepted);
            }
            const uint64_t before = file.bytesRead();
            const int rateCode = CodeOf([&] { GetBitRate(file); });
            EXPECT_TRUE(rateCode == 0 || rateCode == kIoReadBeyondEnd) << rateCode;
            EXPECT_LE(file.bytesRead() - before, 13u);

            TId3v1Tag tag;
            EXPECT_EQ(CodeOf([&] { ReadId3v1Tag(file, length, tag); }), n < 128 ? kIoReadBeyondEnd : 0);

            const int vqfCode = CodeOf([&] { ReadVqfHeader(file); });
            EXPECT_TRUE(vqfCode == 0 || vqfCode == kIoReadBeyondEnd) << vqfCode;
            // The plain header's texts end at 81; the byte there is read too.
            if (kind == "vqf") {
                EXPECT_EQ(vqfCode, n < 82 ? kIoReadBeyondEnd : 0);
            }
        }
    }
}

TEST(BadInput, FolderOpenedAsASongIsAccessDenied)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.mp3");
    EXPECT_EQ(CodeOf([&] { File::OpenRead(dir / "folder.mp3"); }), kIoAccessDenied);
    EXPECT_EQ(CodeOf([&] { WriteId3v1Tag(dir / "folder.mp3", {}); }), kIoAccessDenied);
}

} // namespace
} // namespace pellucon
