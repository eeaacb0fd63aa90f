// A file opened once to be written: where its links may lead, what the write
// rule refuses (on the descriptor, whoever runs the test), and writes that
// stay with the file and folder opened when a folder is swapped for a link.

#include "platform/IoError.h"
#include "platform/SafeWriter.h"
#include "platform/WritableFile.h"

#include "support/IoErrorCode.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {
namespace {

using test::ReadBytes;
using test::WriteBytes;

bool SameFile(int fd, int folder, const std::string& name)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::fstatat(folder, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A relative link is read from its own folder, link by link.
TEST(WritableFile, FollowsTheUsersOwnLinksFromTheirFolders)
{
    test::TempDir dir;
    WriteBytes(dir / "b/song.mp3", "song");
    std::filesystem::create_directory(dir / "a");
    ASSERT_EQ(::symlink("../b/next.mp3", (dir / "a/link.mp3").c_str()), 0);
    ASSERT_EQ(::symlink("song.mp3", (dir / "b/next.mp3").c_str()), 0);
    ASSERT_EQ(::chmod((dir / "b/song.mp3").c_str(), 0640), 0);

    TWritableFile song = TWritableFile::Open(dir / "a/link.mp3");
    EXPECT_EQ(song.path(), dir / "a/link.mp3");
    EXPECT_EQ(song.targetPath(), dir / "a/../b/song.mp3");
    EXPECT_EQ(song.name(), "song.mp3");
    EXPECT_TRUE(SameFile(song.file().fd(), song.folder(), "song.mp3"));
    EXPECT_TRUE(song.folderReadable());
    EXPECT_EQ(song.mode(), 0640u);
    EXPECT_EQ(song.uid(), ::geteuid());
    song.file().writeAt(0, "S", 1);
    EXPECT_EQ(ReadBytes(dir / "b/song.mp3"), "Song");
}

TEST(WritableFile, RefusesWhatTheWriteRuleRefuses)
{
    test::TempDir dir;
    WriteBytes(dir / "locked.mp3", "locked");
    ASSERT_EQ(::chmod((dir / "locked.mp3").c_str(), 0444), 0);
    std::filesystem::create_directory(dir / "folder.mp3");
    ASSERT_EQ(::symlink("gone.mp3", (dir / "dangling.mp3").c_str()), 0);
    ASSERT_EQ(::symlink("locked.mp3", (dir / "to-locked.mp3").c_str()), 0);
    WriteBytes(dir / "theirs.bin", "theirs");
    ASSERT_EQ(::symlink("theirs.bin", (dir / "theirs.mp3").c_str()), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::lchown((dir / "theirs.mp3").c_str(), 4321, 4321), 0);
    }
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"locked.mp3", kIoAccessDenied},     // root could open it: the rule is the owner's bit
        {"to-locked.mp3", kIoAccessDenied},  // through the user's own link
        {"folder.mp3", kIoAccessDenied},
        {"missing.mp3", kIoFileNotFound},
        {"dangling.mp3", kIoFileNotFound},
        {"theirs.mp3", root ? kIoAccessDenied : 0},  // another user's link (needs root to plant)
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::IoErrorCode([&] { TWritableFile::Open(dir / c.name); }), c.code) << c.name;
    EXPECT_EQ(ReadBytes(dir / "locked.mp3"), "locked");
    EXPECT_EQ(ReadBytes(dir / "theirs.bin"), "theirs");
}

// Once open, the file and its folder are the ones written, in place or
// replaced whole, when a folder of the path is swapped for a link to another:
// the file outside, read-only for its owner, is never written.
TEST(WritableFile, WritesStayWithTheFileAndFolderOpened)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "replaced whole" : "in place");
        test::TempDir dir;
        WriteBytes(dir / "sub/song.mp3", "song");
        WriteBytes(dir / "outside/song.mp3", "outside");
        ASSERT_EQ(::chmod((dir / "outside/song.mp3").c_str(), 0444), 0);

        TWritableFile song = TWritableFile::Open(dir / "sub/song.mp3");
        ASSERT_EQ(::rename((dir / "sub").c_str(), (dir / "moved").c_str()), 0);
        ASSERT_EQ(::symlink("outside", (dir / "sub").c_str()), 0);
        if (whole) {
            SafeWriter writer(song);
            writer.Write("new song");
            writer.Commit();
        } else {
            song.file().writeAt(0, "S", 1);
        }
        EXPECT_EQ(ReadBytes(dir / "moved/song.mp3"), whole ? "new song" : "Song");
        EXPECT_EQ(ReadBytes(dir / "outside/song.mp3"), "outside");
    }
}

// A song replaced whole takes the name only while it still is the song
// opened: another file put in its place meanwhile is not replaced.
TEST(WritableFile, ASongPutInTheOpenedOnesPlaceIsNotReplaced)
{
    test::TempDir dir;
    WriteBytes(dir / "song.mp3", "song");
    {
        TWritableFile song = TWritableFile::Open(dir / "song.mp3");
        SafeWriter writer(song);
        writer.Write("copy of the old song");
        WriteBytes(dir / "other", "another song");
        ASSERT_EQ(::rename((dir / "other").c_str(), (dir / "song.mp3").c_str()), 0);
        EXPECT_EQ(test::IoErrorCode([&] { writer.Commit(); }), kIoAccessDenied);
    }
    EXPECT_EQ(ReadBytes(dir / "song.mp3"), "another song");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"song.mp3"});
}

} // namespace
} // namespace pellucon
