// The .vql link files of an HTML run: their text, names taken twice in one
// run, files left alone when unchanged, and targets a write may not go to.

#include "songlist/LinkFiles.h"

#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A record as the walk makes it: the song's full path, the link-file name.
TSongRecord Song(const std::string& folder, const std::string& name, const std::string& type = "VQF")
{
    TSongRecord r;
    r.SetText(TSongField::Folder, folder);
    r.SetText(TSongField::FileName, folder + name);
    r.SetText(TSongField::Stream, type == "VQF" ? name.substr(0, name.size() - 4) + ".vql" : folder + name);
    r.SetText(TSongField::SongType, type);
    return r;
}

class LinkFilesTest : public ::testing::Test {
protected:
    void SetUp() override { state.OutputDir = out.path() + "/"; }

    void Run(const std::vector<TSongRecord>& songs, int jobs = 1)
    {
        list = TListFile::CreatePrivate();
        for (const TSongRecord& r : songs)
            list.Append(r);
        WriteLinkFiles(state, list, jobs);
    }

    std::string Stream(int32_t index)
    {
        TSongRecord r;
        list.Read(index, r);
        return std::string(r.Text(TSongField::Stream));
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out.path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir out;
    TRunState state;
    TListFile list = TListFile::CreatePrivate();
};

TEST_F(LinkFilesTest, EachVqfSongGetsItsLinkFile)
{
    WriteBytes(out / "Track 1.vql", "an older, longer link text");
    Run({Song("/music/", "Track 1.vqf"), Song("/music/", "b.mp3", "MP3")});
    EXPECT_EQ(ReadBytes(out / "Track 1.vql"), "/music/Track 1.vqf");  // the full path, no line end
    EXPECT_EQ(Names(), std::vector<std::string>{"Track 1.vql"});

    // Another text of the same length is replaced; the same text is left
    // untouched (a list made again into the same folder).
    WriteBytes(out / "Track 1.vql", std::string(18, 'x'));
    Run({Song("/music/", "Track 1.vqf")});
    EXPECT_EQ(ReadBytes(out / "Track 1.vql"), "/music/Track 1.vqf");
    const auto old = fs::file_time_type() + std::chrono::hours(24);
    fs::last_write_time(out / "Track 1.vql", old);
    Run({Song("/music/", "Track 1.vqf")});
    EXPECT_EQ(fs::last_write_time(out / "Track 1.vql"), old);
}

// Songs of one name in different folders: the first keeps the name, the
// others get "(2)", "(3)", and every link file names its own song.
TEST_F(LinkFilesTest, NameTakenTwiceGetsANumber)
{
    const std::string stem(240, 'n');
    Run({Song("/a/", "s.vqf"), Song("/b/", "s.vqf"), Song("/c/", "s (2).vqf"), Song("/d/", "s.vqf"),
         Song("/e/", stem + ".vqf"), Song("/f/", stem + ".vqf")});
    const struct {
        std::string stream, song;
    } expected[] = {
        {"s.vql", "/a/s.vqf"},         {"s (2).vql", "/b/s.vqf"},
        {"s (2) (2).vql", "/c/s (2).vqf"}, {"s (3).vql", "/d/s.vqf"},
        {stem + ".vql", "/e/" + stem + ".vqf"},
        {stem.substr(0, 247) + " (2).vql", "/f/" + stem + ".vqf"},  // cut to fit 255 bytes
    };
    for (int32_t i = 0; i < 6; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        EXPECT_EQ(Stream(i), expected[k].stream);
        EXPECT_EQ(ReadBytes(out / expected[k].stream), expected[k].song);
    }
    EXPECT_EQ(Names().size(), 6u);
}

// A link file that is a fifo, a device, a folder, a read-only file or another
// user's link is refused, and nothing is written through it.
TEST_F(LinkFilesTest, TargetsAWriteMayNotGoToAreRefused)
{
    test::TempDir elsewhere;
    WriteBytes(elsewhere / "victim", "precious");
    ASSERT_EQ(::mkfifo((out / "fifo.vql").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", out / "null.vql");
    fs::create_directory(out / "folder.vql");
    WriteBytes(out / "readonly.vql", "kept");
    ::chmod((out / "readonly.vql").c_str(), 0444);
    std::vector<std::string> names = {"fifo", "null", "folder", "readonly"};
    if (::geteuid() == 0) {
        fs::create_symlink(elsewhere / "victim", out / "foreign.vql");
        ASSERT_EQ(::lchown((out / "foreign.vql").c_str(), 4321, 4321), 0);
        names.push_back("foreign");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        try {
            Run({Song("/m/", name + ".vqf")});
            ADD_FAILURE() << "written";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoAccessDenied);
            EXPECT_EQ(e.path(), out / (name + ".vql"));
        }
    }
    EXPECT_EQ(ReadBytes(elsewhere / "victim"), "precious");
    EXPECT_EQ(ReadBytes(out / "readonly.vql"), "kept");
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root (lchown); the other cases ran";
}

// Link files looked at on several threads: the same files written, the same
// left alone, and the same failure with the same files behind it unwritten,
// as when they are looked at one by one. 700 songs span three chunks.
TEST_F(LinkFilesTest, SeveralThreadsWriteWhatOneWrites)
{
    std::vector<TSongRecord> songs;
    for (int i = 0; i < 700; ++i)
        songs.push_back(Song("/m/", "s" + std::to_string(i) + ".vqf"));
    const auto prepare = [&] {
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        for (int i = 0; i < 700; i += 3)  // every third one holds its text already
            WriteBytes(out / ("s" + std::to_string(i) + ".vql"), "/m/s" + std::to_string(i) + ".vqf");
        // Refused in the second chunk, though it holds its text.
        ::chmod((out / "s450.vql").c_str(), 0444);
    };
    std::map<int, std::map<std::string, std::string>> written;
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        prepare();
        try {
            Run(songs, jobs);
            ADD_FAILURE() << "written";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoAccessDenied);
            EXPECT_EQ(e.path(), out / "s450.vql");
        }
        for (const auto& e : fs::directory_iterator(out.path()))
            written[jobs][e.path().filename()] = ReadBytes(e.path());
    }
    EXPECT_TRUE(written[1] == written[4]);
    EXPECT_GT(written[1].size(), 256u);  // the first chunk went out
    EXPECT_LT(written[1].size(), 700u);  // nothing behind the failure

    // Without the refused file the whole list goes out alike.
    for (const int jobs : {1, 4}) {
        prepare();
        ::chmod((out / "s450.vql").c_str(), 0644);
        Run(songs, jobs);
        EXPECT_EQ(Names().size(), 700u);
        EXPECT_EQ(ReadBytes(out / "s699.vql"), "/m/s699.vqf");
    }
}

} // namespace
} // namespace pellucon
