// The safe writer: where a write may go (links, fifos, devices, read-only
// files), what a replaced file keeps, and a writer killed at every step.

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/SafeWriter.h"

#include "support/FileSizeLimit.h"
#include "support/IoErrorCode.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Runs the writer against real files in a fresh temporary folder for each case, then reads back
// the bytes, the mode or owner, and the sorted folder listing. The listing is what exposes a
// leftover temporary file, since any extra name makes the comparison fail. Most cases go through
// one helper that opens, writes and commits; the cases with several writers or a killed child
// drive the steps themselves. Many loops run twice, with the unnamed option on and off, because
// the two ways pass through different steps. Hooks in the options stop a write at a chosen step by
// throwing or by killing the process.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A throw from Write or Commit passes through here, so the writer is already destroyed when the
// caller catches it. Tests that look at the folder after a failure therefore see what is left once
// the writer has cleaned up.
void WriteWhole(const std::string& path, const std::string& bytes, SafeWriteOptions options = {})
{
    SafeWriter writer(path, std::move(options));
    writer.Write(bytes);
    writer.Commit();
}

// Uses lstat, so a symbolic link is described itself and not the file it leads to. A failure is
// recorded without stopping the test, and the caller then gets an all-zero struct.
struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// These ids only have to differ from the user running the test. They need no account on the
// system, because chown takes any number, and they are used only when that user is root.
constexpr uid_t kOtherUid = 4321;
constexpr gid_t kOtherGid = 4322;

bool CanGiveAway() { return ::geteuid() == 0; }

TEST(SafeWriter, NewAndReplacedFiles)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        test::TempDir dir;
        SafeWriteOptions options;
        options.unnamed = unnamed;
        // Applies to a file that does not exist yet; the second write below passes the same
        // options and must ignore it.
        options.newFileMode = 0600;
        WriteWhole(dir / "list", "first", options);
        EXPECT_EQ(ReadBytes(dir / "list"), "first");
        EXPECT_EQ(StatOf(dir / "list").st_mode & 07777, 0600u);

        ::chmod((dir / "list").c_str(), 0640);
        // The options still ask for 0600, but the file now has 0640, so the replaced file's mode
        // has to win.
        WriteWhole(dir / "list", "second, longer", options);
        EXPECT_EQ(ReadBytes(dir / "list"), "second, longer");
        EXPECT_EQ(StatOf(dir / "list").st_mode & 07777, 0640u);
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list"});
    }
}

TEST(SafeWriter, ReplacedFileKeepsItsOwnerAndGroup)
{
    if (!CanGiveAway())
        GTEST_SKIP() << "needs root to give a file to another user";
    test::TempDir dir;
    WriteBytes(dir / "list", "old");
    ASSERT_EQ(::chown((dir / "list").c_str(), kOtherUid, kOtherGid), 0);
    ::chmod((dir / "list").c_str(), 0664);
    WriteWhole(dir / "list", "new");
    const struct stat st = StatOf(dir / "list");
    EXPECT_EQ(ReadBytes(dir / "list"), "new");
    // A file newly made by root would belong to root, so finding 4321 here shows that the owner
    // was carried over from the old file.
    EXPECT_EQ(st.st_uid, kOtherUid);
    EXPECT_EQ(st.st_gid, kOtherGid);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// The user's own link is followed: its target is replaced, keeps its owner,
// group and mode, and the link stays a link.
TEST(SafeWriter, OwnLinkIsFollowed)
{
    test::TempDir dir;
    WriteBytes(dir / "real/list", "old");
    ::chmod((dir / "real/list").c_str(), 0640);
    // The target is relative, so it counts from the folder that holds the link and not from the
    // working directory. The second link is absolute, which puts both kinds into one chain: chain,
    // then link, then real/list.
    fs::create_symlink("real/list", dir / "link");
    fs::create_symlink(dir / "link", dir / "chain");
    WriteWhole(dir / "chain", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_EQ(ReadBytes(dir / "real/list"), "new");
    EXPECT_EQ(StatOf(dir / "real/list").st_mode & 07777, 0640u);
    // The listing is taken in the target's folder, where a forgotten temporary file of a followed
    // write would show up.
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"list"});

    // A dangling link of the user's: the file is made where it points.
    fs::create_symlink("real/made", dir / "dangling");
    WriteWhole(dir / "dangling", "made");
    EXPECT_EQ(ReadBytes(dir / "real/made"), "made");
}

// Anything a write could be turned through is refused, and nothing is written.
TEST(SafeWriter, RefusedTargetsAreAccessDenied)
{
    test::TempDir dir;
    WriteBytes(dir / "victim", "precious");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "fifo", dir / "to_fifo");
    fs::create_symlink("/dev/null", dir / "to_null");
    // Permission bits do not stop root from writing, yet the refusal is expected whoever runs the
    // test. The rule under test is thus the file's mode, not whether an open would succeed.
    WriteBytes(dir / "readonly", "kept");
    ::chmod((dir / "readonly").c_str(), 0444);
    const bool foreign = CanGiveAway();
    if (foreign) {
        fs::create_symlink(dir / "victim", dir / "foreign");
        // lchown changes the link itself. A plain chown would follow it and give away the victim,
        // and the case would no longer be about a link owned by someone else.
        ASSERT_EQ(::lchown((dir / "foreign").c_str(), kOtherUid, kOtherGid), 0);
        // The first link is the user's own and only the second is foreign, so the owner has to be
        // checked at every link of the chain and not just at the first.
        fs::create_symlink(dir / "foreign", dir / "own_to_foreign");
    }
    std::vector<std::string> names = {"fifo", "folder", "to_fifo", "to_null", "readonly"};
    if (foreign) {
        names.push_back("foreign");
        names.push_back("own_to_foreign");
    }
    // Taken once everything is planted, so that a refused write which creates or removes a name
    // shows up as a difference.
    const std::vector<std::string> before = Entries(dir.path());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::IoErrorCode([&] { WriteWhole(dir / name, "attack"); }), kIoAccessDenied);
        EXPECT_EQ(test::IoErrorCode([&] { WriteFileIfChanged(dir / name, "attack"); }), kIoAccessDenied);
    }
    EXPECT_EQ(ReadBytes(dir / "victim"), "precious");
    EXPECT_EQ(ReadBytes(dir / "readonly"), "kept");
    EXPECT_EQ(Entries(dir.path()), before);
    // The skip comes last, so the expectations above have already run and a failure among them
    // still counts.
    if (!foreign)
        GTEST_SKIP() << "links of another user need root (lchown); the other cases ran";
}

TEST(SafeWriter, FailedWriteLeavesTheOldFileAndNothingElse)
{
    test::TempDir dir;
    WriteBytes(dir / "list", "old");
    {
        // Each write of 1000 bytes runs into the limit of 100, once over an existing file and once
        // for a new name. The braces lift the limit before the checks that follow.
        test::FileSizeLimit limit(100);
        EXPECT_EQ(test::IoErrorCode([&] { WriteWhole(dir / "list", std::string(1000, 'x')); }), kIoDiskFull);
        EXPECT_EQ(test::IoErrorCode([&] { WriteWhole(dir / "new", std::string(1000, 'x')); }), kIoDiskFull);
    }
    EXPECT_EQ(ReadBytes(dir / "list"), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list"});
    // The parent folder does not exist, and the writer reports that instead of creating it.
    EXPECT_EQ(test::IoErrorCode([&] { WriteWhole(dir / "none/list", "x"); }), kIoFileNotFound);
}

// A step that fails (the hook throws) leaves the old file, or the new one
// from the rename on, and never a temporary file.
TEST(SafeWriter, FailureAtEveryStepLeavesNoTemporaryFile)
{
    for (const bool unnamed : {true, false}) {
        // Walks the steps by number from 0 up to FolderSynced, so a step placed after that one in
        // the enum would not be covered.
        for (int failing = 0; failing <= static_cast<int>(SafeWriteStep::FolderSynced); ++failing) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed " : "named ") + std::to_string(failing));
            test::TempDir dir;
            WriteBytes(dir / "list", "old");
            SafeWriteOptions options;
            options.unnamed = unnamed;
            options.stepHook = [failing](SafeWriteStep step) {
                if (static_cast<int>(step) == failing)
                    throw std::runtime_error("interrupted");
            };
            try {
                WriteWhole(dir / "list", "new", options);
            } catch (const std::runtime_error&) {
            }
            // A named write never reports Linked, so with that value the hook does not throw and
            // the write simply completes with the new text. An unnamed write that replaces a file
            // does report it, before the rename, and the old text must still be there.
            const bool renamed = failing >= static_cast<int>(SafeWriteStep::Renamed) ||
                                 (!unnamed && failing == static_cast<int>(SafeWriteStep::Linked));
            EXPECT_EQ(ReadBytes(dir / "list"), renamed ? "new" : "old");
            EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list"});
        }
    }
}

TEST(SafeWriter, UnchangedFileIsNotWritten)
{
    test::TempDir dir;
    EXPECT_TRUE(WriteFileIfChanged(dir / "a", "text"));
    // Replacing a file gives it a new inode, so an equal number after the second call shows the
    // file was left alone, which comparing its bytes could not.
    const auto inode = StatOf(dir / "a").st_ino;
    EXPECT_FALSE(WriteFileIfChanged(dir / "a", "text"));
    EXPECT_EQ(StatOf(dir / "a").st_ino, inode);
    EXPECT_TRUE(WriteFileIfChanged(dir / "a", "texts"));
    EXPECT_EQ(ReadBytes(dir / "a"), "texts");
}

// A file of a folder held open answers as its path does, its errors included.
TEST(SafeWriter, FileHoldsByNameInAHeldFolderAgreesWithThePath)
{
    test::TempDir dir;
    WriteBytes(dir / "same", "text");
    WriteBytes(dir / "other", "TEXT");
    // Begins with the wanted text and is one byte longer, so comparing only the first four bytes
    // would wrongly match.
    WriteBytes(dir / "longer", "texts");
    WriteBytes(dir / "readonly", "text");
    ::chmod((dir / "readonly").c_str(), 0444);
    fs::create_symlink(dir / "same", dir / "own_link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    // A code of 0 means that no error is thrown. A missing file and a dangling link are plain
    // "does not hold" answers, while a read-only file is an error even though its bytes match.
    const struct {
        const char* name;
        bool holds;
        int code;
    } cases[] = {
        {"same", true, 0},     {"other", false, 0},    {"longer", false, 0},
        {"missing", false, 0}, {"own_link", true, 0},  {"dangling", false, 0},
        {"readonly", false, kIoAccessDenied}, {"fifo", false, kIoAccessDenied},
        {"folder", false, kIoAccessDenied},
    };
    std::shared_ptr<const TFolderHandle> folder;
    // Called for the folder handle it stores in its second argument; the listing itself is not
    // used.
    ListFolder(dir.path() + "/", folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags start false and stay so when the call throws, which is why the error cases
        // list false as their answer.
        bool byPath = false;
        bool byName = false;
        EXPECT_EQ(test::IoErrorCode([&] { byPath = FileHolds(dir / c.name, "text"); }), c.code);
        EXPECT_EQ(test::IoErrorCode([&] { byName = FileHolds(*folder, c.name, "text"); }), c.code);
        EXPECT_EQ(byPath, c.holds);
        EXPECT_EQ(byName, c.holds);
    }
}

TEST(SafeWriter, SeveralWritersOfOneFileAndCommitAll)
{
    test::TempDir dir;
    WriteBytes(dir / "list", "old");
    SafeWriteOptions named;
    named.unnamed = false;
    // Both writers are open on one target before either commits, so neither may disturb the
    // other's temporary file. The later commit decides the content.
    SafeWriter first(dir / "list", named);
    SafeWriter second(dir / "list", named);  // takes the next temporary name
    first.Write("first");
    second.Write("second");
    first.Commit();
    second.Commit();
    EXPECT_EQ(ReadBytes(dir / "list"), "second");

    std::vector<SafeWriter> writers;
    for (const char* name : {"a", "b", "list"}) {
        // Nothing is reserved, so the vector may relocate its writers as it grows, and those
        // already holding written data must survive that.
        writers.emplace_back(dir / name);
        writers.back().Write(std::string("all ") + name);
    }
    SafeWriter::CommitAll(writers);
    writers.clear();
    EXPECT_EQ(ReadBytes(dir / "a"), "all a");
    EXPECT_EQ(ReadBytes(dir / "list"), "all list");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "b", "list"}));
}

// Enough writers for the flushes to run on several threads: every file
// arrives whole; a failure after the flushes renames none of them.
TEST(SafeWriter, ManyWritersCommittedTogether)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "all written");
        test::TempDir dir;
        WriteBytes(dir / "old", "old");
        std::vector<SafeWriter> writers;
        for (int k = 0; k < 200; ++k) {
            // Number 100 takes the name of the file that already exists, so the batch mixes one
            // replacement with 199 new files and ends with 200 names.
            const std::string name = k == 100 ? "old" : std::to_string(k);
            SafeWriteOptions options;
            // One writer out of 200 throws once its data is flushed. The batch must then rename
            // nothing, including the writers that come before it in the vector.
            if (failing && k == 150) {
                options.stepHook = [](SafeWriteStep step) {
                    if (step == SafeWriteStep::TempSynced)
                        throw std::runtime_error("interrupted");
                };
            }
            writers.emplace_back(dir / name, std::move(options));
            writers.back().Write(std::string(static_cast<std::size_t>(k) * 100, 'x') + name);
        }
        if (failing) {
            EXPECT_THROW(SafeWriter::CommitAll(writers), std::runtime_error);
            // The writers are destroyed before the folder is listed, so the temporary files of the
            // uncommitted ones must be gone by then.
            writers.clear();
            EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"old"});
            EXPECT_EQ(ReadBytes(dir / "old"), "old");
            continue;
        }
        SafeWriter::CommitAll(writers);
        writers.clear();
        EXPECT_EQ(Entries(dir.path()).size(), 200u);
        // Looks at 0, 37, 74, 111, 148 and 185. Number 100 is not among them, so the replaced file
        // is checked on its own below, with 100 * 100 = 10000 filler bytes.
        for (int k = 0; k < 200; k += 37) {
            const std::string name = k == 100 ? "old" : std::to_string(k);
            EXPECT_EQ(ReadBytes(dir / name), std::string(static_cast<std::size_t>(k) * 100, 'x') + name);
        }
        EXPECT_EQ(ReadBytes(dir / "old"), std::string(10000, 'x') + "old");
    }
}

// A writer killed at each step leaves the old file or the new one, whole.
// Only a kill between naming the new file and renaming it leaves its
// temporary name behind, and the next write of the file removes it. A target
// whose name is as long as a name can be gets a temporary name that fits.
TEST(SafeWriter, WriterKilledAtEveryStep)
{
    // The second name has 251 + 4 = 255 bytes, the usual limit for one name on Linux, so adding
    // anything to it to form a temporary name would make it too long.
    for (const std::string& name : {std::string("songs.htm"), std::string(251, 'l') + ".htm"}) {
        const std::string oldText(300000, 'o');
        const std::string newText(200000, 'n');
        const SafeWriteStep steps[] = {SafeWriteStep::TempCreated, SafeWriteStep::TempWritten,
                                       SafeWriteStep::TempSynced,  SafeWriteStep::Linked,
                                       SafeWriteStep::Renamed,     SafeWriteStep::FolderSynced};
        for (const bool unnamed : {true, false}) {
            for (const bool exists : {true, false}) {
                for (const SafeWriteStep step : steps) {
                    SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + (exists ? " replace" : " new") +
                                 " step " + std::to_string(static_cast<int>(step)) + " name of " +
                                 std::to_string(name.size()));
                    test::TempDir dir;
                    const std::string path = dir / name;
                    if (exists)
                        WriteBytes(path, oldText);
                    // The writer runs in a child process because the kill must end it without
                    // unwinding. The parent survives to inspect the folder.
                    const pid_t child = ::fork();
                    ASSERT_GE(child, 0);
                    if (child == 0) {
                        SafeWriteOptions options;
                        options.unnamed = unnamed;
                        // SIGKILL cannot be caught, so no destructor runs and no cleanup happens,
                        // as in a real crash at that step.
                        options.stepHook = [step](SafeWriteStep done) {
                            if (done == step)
                                ::kill(::getpid(), SIGKILL);
                        };
                        // The child leaves by _exit on every path. Returning or throwing out of
                        // the test body would destroy its copy of the temporary folder object and
                        // run the rest of the tests a second time. Code 3 means the write threw,
                        // and 4 means a step that should have been reached was not.
                        try {
                            SafeWriter writer(path, options);
                            writer.Write(newText.substr(0, 100000));
                            writer.Write(newText.substr(100000));
                            writer.Commit();
                        } catch (...) {
                            ::_exit(3);
                        }
                        ::_exit(step == SafeWriteStep::Linked ? 0 : 4);  // no such step on this way
                    }
                    int status = 0;
                    ::waitpid(child, &status, 0);
                    // Only the Linked step may be absent, so the child exits with 0 for that step
                    // alone; any other way of finishing alive fails the assertion below.
                    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        continue;  // the write needed no temporary name
                    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);

                    const bool renamed = step == SafeWriteStep::Renamed || step == SafeWriteStep::FolderSynced;
                    if (renamed)
                        EXPECT_EQ(ReadBytes(path), newText);
                    else if (exists)
                        EXPECT_EQ(ReadBytes(path), oldText);
                    else
                        EXPECT_FALSE(fs::exists(path));

                    const std::vector<std::string> left = Entries(dir.path());
                    // An unnamed file leaves nothing unless it was named; a named
                    // one stays until it has the target's name.
                    const bool stray = step == SafeWriteStep::Linked || (!unnamed && !renamed);
                    // Counts the target, if it exists, plus the stray name. A named replacement
                    // killed at TempWritten leaves 1 + 1 = 2 entries, while an unnamed new file
                    // killed at TempSynced leaves 0.
                    EXPECT_EQ(left.size(), (exists || renamed ? 1u : 0u) + (stray ? 1u : 0u));
                    // The next write takes the dead writer's name back.
                    WriteWhole(path, "again", [&] {
                        // Fresh options without the hook, so that this write runs to its end in
                        // the parent.
                        SafeWriteOptions o;
                        o.unnamed = unnamed;
                        return o;
                    }());
                    EXPECT_EQ(ReadBytes(path), "again");
                    // Equality with the single name shows both that the stray is gone and that
                    // this write left none of its own.
                    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{name});
                }
            }
        }
    }
}

} // namespace
} // namespace pellucon
