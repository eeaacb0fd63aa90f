// The window's FOLDER or FILE: which words name it, and the place it opens at.

#include "pellucon/WindowCommandLine.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace pellucon {
namespace {

using Words = std::vector<std::string>;

TEST(WindowCommandLine, AtMostOneOperandAndNoOptionOfItsOwn)
{
    EXPECT_EQ(ReadWindowOperand({}), std::nullopt);
    EXPECT_EQ(ReadWindowOperand({"Music"}), "Music");
    // A lone -- ends the options, so the word after it is the operand even though it starts with a
    // dash.
    EXPECT_EQ(ReadWindowOperand({"--", "-odd name"}), "-odd name");
    // An empty word counts as a wrong operand, unlike no word at all, which gives nullopt. Each
    // list here holds at least one word, which front() needs.
    for (const Words& words : {Words{"a", "b"}, Words{"--frob"}, Words{"-x", "a"}, Words{""}})
        EXPECT_THROW(ReadWindowOperand(words), EUsageError) << words.front();
}

// Moves the whole process into a folder and back again when the object goes, also when a failed
// ASSERT returns early. Relative operands are resolved against that folder.
struct InFolder {
    explicit InFolder(const std::string& folder) : old(std::filesystem::current_path()) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(old); }
    std::filesystem::path old;
};

TEST(WindowCommandLine, ThePlaceIsTheFolderWithItsLinksResolvedAndTheFilesName)
{
    test::TempDir dir;
    // The expected paths start from the canonical form, since the temporary folder may itself lie
    // behind a link.
    const std::string real = std::filesystem::canonical(dir.path()).string();
    test::WriteBytes(dir / "music/a b.mp3", "");
    ASSERT_EQ(::symlink((real + "/music").c_str(), (dir / "linked").c_str()), 0);
    // Declared after dir, so it is destroyed first and the process has left the folder by the time
    // dir goes.
    const InFolder in(dir.path());
    const struct {
        std::string operand;
        std::string folder;
        std::string fileName;
    } cases[] = {
        {"music", real + "/music", ""},
        {"music/", real + "/music", ""},
        {"./music/../music/a b.mp3", real + "/music", "a b.mp3"},
        {"linked/a b.mp3", real + "/music", "a b.mp3"},
        {real + "/linked", real + "/music", ""},
        {"/", "/", ""},
    };
    for (const auto& c : cases) {
        const TWindowStart start = ResolveWindowStart(c.operand);
        EXPECT_EQ(start.folder, c.folder) << c.operand;
        EXPECT_EQ(start.fileName, c.fileName) << c.operand;
    }
    {
        // Nested in the outer change: its end leads back to dir, where the relative names below
        // are looked up.
        const InFolder inMusic(dir / "music");
        EXPECT_EQ(ResolveWindowStart("a b.mp3").folder, real + "/music");
    }
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // In turn: nothing there, a file named with a trailing slash as if it were a folder, a pipe,
    // and a device.
    for (const char* bad : {"missing", "music/a b.mp3/", "pipe", "/dev/null"})
        EXPECT_THROW(ResolveWindowStart(bad), EUsageError) << bad;
}

} // namespace
} // namespace pellucon
