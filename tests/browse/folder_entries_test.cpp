// What the folder list and the file list show of a folder: the mask rule,
// hidden names left out, the order, and the path helpers beside them.

#include "browse/FolderEntries.h"

#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace pellucon {
namespace {

TEST(FolderEntries, MaskPatterns)
{
    // The mask is a list of patterns parted by semicolons, and one match is enough. A pattern must
    // cover the whole name: *.mp3 refuses a.mp3x, and an empty mask matches nothing.
    struct Case {
        const char* what;
        std::string name, mask;
        bool matches;
    };
    const Case cases[] = {
        {"case-insensitive", "Song.MP3", "*.mp3", true},
        {"second pattern", "a.mp3", "*.VQF;*.MP3", true},
        {"first pattern", "a.vqf", "*.VQF;*.MP3", true},
        {"longer extension", "a.mp3x", "*.mp3", false},
        {"no dot", "mp3", "*.mp3", false},
        {"two dots", "a.b.mp3", "*.mp3", true},
        {"empty mask", "a.mp3", "", false},
        {"empty pattern skipped", "a.mp3", ";*.mp3", true},
        {"question mark", "ab", "a?", true},
        {"question mark needs a character", "a", "a?", false},
        {"star in the middle", "abxcd", "ab*cd", true},
        {"non-ASCII bytes pass", "\xc3\x9c" "ber.MP3", "*.mp3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.what;
}

TEST(FolderEntries, ListedSortedWithoutHiddenNames)
{
    test::TempDir dir;
    // Names with a slash also bring their folders into being, so Alpha, beta, .private and a need
    // no call of their own.
    for (const char* name : {"b.mp3", "A.MP3", "c.VQF", ".hidden.mp3", "notes.txt", "Alpha/x.mp3", "beta/z.mp3",
                             ".private/w.mp3", "a/x"})
        test::WriteBytes(dir / name, "x");
    // Fits the mask by its name, yet belongs to the folder list alone: the kind of entry is
    // checked as well as the name.
    std::filesystem::create_directories(dir / "folder.mp3");
    std::filesystem::create_directory_symlink(dir / "beta", dir / "link");
    std::filesystem::create_symlink(dir / "b.mp3", dir / "linked.mp3");
    // Fits the mask too, but a pipe is neither a file nor a folder to list, so it shows up in
    // neither result.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp3").c_str(), 0600), 0);

    // Letters without regard to case, the exact bytes only between equals.
    EXPECT_EQ(ListMatchingFiles(dir.path(), "*.VQF;*.MP3"),
              (std::vector<std::string>{"A.MP3", "b.mp3", "c.VQF", "linked.mp3"}));
    // Plain byte order would put Alpha before a, as 'A' is 0x41 and 'a' is 0x61. Without regard to
    // case, a comes first as the shorter beginning. The link to beta is listed under its own name.
    EXPECT_EQ(ListSubFolders(dir.path()), (std::vector<std::string>{"a", "Alpha", "beta", "folder.mp3", "link"}));
    EXPECT_THROW(ListSubFolders(dir / "missing"), EInOutError);
    EXPECT_THROW(ListMatchingFiles(dir / "missing", "*"), EInOutError);
}

TEST(FolderEntries, JoinAndParent)
{
    EXPECT_EQ(JoinPath("/", "home"), "/home");
    EXPECT_EQ(JoinPath("/home", "user"), "/home/user");
    // A slash already at the end is not doubled.
    EXPECT_EQ(JoinPath("/home/", "user"), "/home/user");
    EXPECT_EQ(ParentFolder("/home/user"), "/home");
    EXPECT_EQ(ParentFolder("/home"), "/");
    // The root is its own parent, so going up repeatedly stops there.
    EXPECT_EQ(ParentFolder("/"), "/");
}

} // namespace
} // namespace pellucon
