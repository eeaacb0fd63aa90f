// The settings file: the read rules, the kept lines of a rewrite, the errors,
// and a replacement that fails at any step.

#include "settings/SettingsStore.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives the text of the store's error. Only ERegistryException is caught, so an error of another
// type escapes and fails the test. An action that raises nothing returns a text that no expected
// message equals.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "(no error)";
}

// The order of the names is whatever the file system gives, so a comparison is reliable only for a
// folder with a single entry, as in the tests below. A temporary file left behind would show up as
// a second name.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The mask drops the file type and keeps the permission bits. stat follows links, so for a link
// this is the mode of its target.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // The order of these three matters: path is built from dir, and store from path. Each test
    // gets its own set, and at its start the pellucon folder does not exist yet.
    TempDir dir;
    std::string path = dir / "pellucon/settings.ini";
    SettingsStore store{path};
};

TEST_F(SettingsFileTest, IntegerAndBooleanRules)
{
    struct Case {
        std::string text;
        std::optional<int32_t> number; // none: the default
    };
    // A number is a decimal with an optional sign, or 0x and digits without one. It must fill the
    // whole text and fit in 32 signed bits. 0x80000000 is 2147483648, one too many, and gives the
    // default instead of wrapping round to a negative number. The s after a literal keeps the text
    // beyond its zero byte.
    const Case cases[] = {
        {"0x1", 1}, {"0X1f", 31}, {"0x7FFFFFFF", INT32_MAX}, {"2", 2}, {"7", 7}, {"-1", -1},
        {"+3", 3}, {"0", 0}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"1\0x"s, 1}, // the text ends at a zero byte
        {"", {}}, {"abc", {}}, {"0x", {}}, {"0x-1", {}}, {"0xG", {}}, {"-", {}}, {" 7", {}},
        {"7 ", {}}, {"1.5", {}}, {"2147483648", {}}, {"-2147483649", {}}, {"0x80000000", {}},
        {"99999999999999999999", {}}, {"$10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        // The same store serves all the cases, so a read has to see the file as it is now and not
        // what an earlier read found.
        WriteBytes(path, "[Settings]\nmask=" + c.text + "\n");
        // The default 5 is none of the expected numbers, so a fallback cannot pass for a value
        // that was read.
        EXPECT_EQ(store.ReadInteger("Settings", "mask", 5), c.number.value_or(5));
        // Any number but 0 is true, -1 included. Asking with both defaults shows that an
        // unreadable text gives back the default and not a fixed answer.
        EXPECT_EQ(store.ReadBool("Settings", "mask", false), c.number.value_or(0) != 0);
        EXPECT_EQ(store.ReadBool("Settings", "mask", true), c.number.value_or(1) != 0);
    }
}

TEST_F(SettingsFileTest, StringRules)
{
    struct Case {
        std::string file;
        std::string expected; // "D" is the default
    };
    // Blanks around a section header are dropped, but those in a value are kept, and only the
    // first equals sign divides a line. Names must match exactly, in case and blanks. The last of
    // several equal keys wins, but a later [Settings] without the key does not hide the earlier
    // value. Lines that are neither header nor key are passed over.
    const Case cases[] = {
        {"[Settings]\nsong1=\n", ""},
        {"[Settings]\nsong1= a = b \n", " a = b "},
        {"[Settings]\r\nsong1=crlf\r\n", "crlf"},
        {"\xEF\xBB\xBF[Settings]\nsong1=after a byte order mark\n", "after a byte order mark"},
        {"[Settings]\nsong1=no line end", "no line end"},
        {"  [Settings]\t\nsong1=x\n", "x"},
        {"[Settings]\nsong1=first\nsong1=last\n", "last"},
        {"[Settings]\nsong1=a\n[Other]\nsong1=c\n[Settings]\nsong2=z\n", "a"},
        {"[Settings]\nnonsense\n=x\n[broken\nsong1=ok\n", "ok"},
        {"\x00\xff[Settings]\n[Settings]\n\xfe\xff\nsong1=\xc3\xa9\x01\n"s, "\xc3\xa9\x01"},
        {"[Settings]\nsong1=ab\0cd\n"s, "ab"},
        {"song1=outside any section\n", "D"},
        {"[Other]\nsong1=x\n", "D"},
        {"[settings]\nsong1=x\n", "D"},
        {"[Settings]\nSONG1=x\nsong1 =y\n", "D"},
        {"", "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("file \"" + c.file + "\"");
        WriteBytes(path, c.file);
        EXPECT_EQ(store.ReadString("Settings", "song1", "D"), c.expected);
    }
}

TEST_F(SettingsFileTest, MissingFileOrFolderGivesDefaults)
{
    EXPECT_EQ(store.ReadString("Settings", "song1", "D"), "D");
    EXPECT_EQ(store.ReadInteger("Settings", "mask", -4), -4);
    EXPECT_FALSE(store.IsCreated());
    EXPECT_FALSE(fs::exists(dir / "pellucon")); // reading creates nothing

    WriteBytes(dir / "plain", "x");
    // Here a plain file stands where a folder should be, so the system reports a different error
    // than for a missing file. Reading treats both as no settings.
    SettingsStore underFile(dir / "plain/pellucon/settings.ini");
    EXPECT_EQ(underFile.ReadString("Settings", "song1", "D"), "D");
}

TEST_F(SettingsFileTest, ValueOfSeveralKilobytes)
{
    std::string big(20000, 'k');
    // The second equals sign belongs to the value. Writing song5 afterwards rewrites the file, so
    // the long line has to come through that whole as well.
    big += "=tail";
    store.WriteString("Settings", "song4", big);
    store.WriteString("Settings", "song5", "after");
    EXPECT_EQ(store.ReadString("Settings", "song4", ""), big);
    EXPECT_EQ(store.ReadString("Settings", "song5", ""), "after");
}

TEST_F(SettingsFileTest, UnreadableFileNamesTheValue)
{
    fs::create_directories(path); // a folder where the file belongs
    // Unlike a missing file, one that exists but cannot be read is an error and does not give the
    // default. The message names the key that was asked for.
    EXPECT_EQ(Message([&] { store.IsCreated(); }), "Failed to get data for 'created'");
    EXPECT_EQ(Message([&] { store.ReadString("Settings", "song2", ""); }),
              "Failed to get data for 'song2'");
    EXPECT_EQ(Message([&] { store.ReadInteger("Settings", "mask", 0); }),
              "Failed to get data for 'mask'");
    // A file that cannot be read is not replaced: it may hold the user's values.
    EXPECT_EQ(Message([&] { store.WriteBool("Settings", "sort", true); }),
              "Failed to set data for 'sort'");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(SettingsFileTest, OpenCreatesPrivateFolders)
{
    SettingsStore deep(dir / "a/b/pellucon/settings.ini");
    deep.Open();
    EXPECT_TRUE(fs::is_directory(dir / "a/b/pellucon"));
    // Each folder made on the way is private to its owner, the upper ones as well as the last.
    EXPECT_EQ(ModeOf(dir / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir / "a/b/pellucon"), 0700u);
    deep.Open(); // an existing folder is fine

    // A write creates the folder too, without Open.
    store.WriteString("Settings", "song1", "x");
    EXPECT_EQ(ModeOf(dir / "pellucon"), 0700u);
}

TEST_F(SettingsFileTest, FolderThatCannotBeCreated)
{
    WriteBytes(dir / "plain", "x");
    SettingsStore blocked(dir / "plain/pellucon/settings.ini");
    // The message names the folder and not the file. A write that fails on the folder gives this
    // text too, and not the one about setting data.
    const std::string expected = "Failed to create key " + (dir / "plain/pellucon");
    EXPECT_EQ(Message([&] { blocked.Open(); }), expected);
    EXPECT_EQ(Message([&] { blocked.WriteInteger("Settings", "mask", 1); }), expected);
}

TEST_F(SettingsFileTest, WriteEncodings)
{
    struct Case {
        std::function<void()> write;
        std::string line;
    };
    // Truth values are stored as 1 and 0, the numbers ReadBool understands. Strings go in
    // unchanged, with their blanks and equals signs and without quotes.
    const Case cases[] = {
        {[&] { store.WriteInteger("Settings", "v", -1); }, "v=-1"},
        {[&] { store.WriteInteger("Settings", "v", 2); }, "v=2"},
        {[&] { store.WriteInteger("Settings", "v", INT32_MIN); }, "v=-2147483648"},
        {[&] { store.WriteBool("Settings", "v", true); }, "v=1"},
        {[&] { store.WriteBool("Settings", "v", false); }, "v=0"},
        {[&] { store.WriteString("Settings", "v", ""); }, "v="},
        {[&] { store.WriteString("Settings", "v", " x=y "); }, "v= x=y "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.write();
        // All the cases write the same key, so comparing the whole file also shows that each write
        // replaced the line of the one before.
        EXPECT_EQ(ReadBytes(path), "[Settings]\n" + c.line + "\n");
    }
}

TEST_F(SettingsFileTest, RewriteKeepsEveryOtherLine)
{
    struct Case {
        std::string before;
        std::string after; // after writing song1=new and mask=2
    };
    // A key that exists is changed where its last line stands. A new one goes at the end of the
    // last [Settings] section, before the blank lines that close it. If there is no such section,
    // it is added at the end of the file, after completing a last line that had no line break. New
    // lines take the line ending of the file, and unreadable lines keep their bytes.
    const Case cases[] = {
        {"; mine\n[Other]\nk=v\n[Settings]\nfoo=bar\ngarbage line\nsong1=old\n\n[Later]\nx=1\n",
         "; mine\n[Other]\nk=v\n[Settings]\nfoo=bar\ngarbage line\nsong1=new\nmask=2\n\n[Later]\nx=1\n"},
        {"[Other]\nk=v", "[Other]\nk=v\n[Settings]\nsong1=new\nmask=2\n"},
        {"[Settings]\r\nsong1=old\r\n", "[Settings]\r\nsong1=new\r\nmask=2\r\n"},
        {"[Settings]\nsong1=a\nsong1=b\nmask=0\n", "[Settings]\nsong1=a\nsong1=new\nmask=2\n"},
        {"[Settings]\nmask=1\n[X]\n[Settings]\nsong2=s\n", "[Settings]\nmask=2\n[X]\n[Settings]\nsong2=s\nsong1=new\n"},
        {"\xff\x00junk\n[Settings]\n\n\n"s,
         "\xff\x00junk\n[Settings]\nsong1=new\nmask=2\n\n\n"s},
        {"", "[Settings]\nsong1=new\nmask=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("file \"" + c.before + "\"");
        WriteBytes(path, c.before);
        // Both values go in with one call, in the order given: mask follows song1 where both are
        // new.
        store.WriteValues("Settings", {{"song1", "new"}, {"mask", "2"}});
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

TEST_F(SettingsFileTest, LineBreakInValueStopsTheBatchThere)
{
    WriteBytes(path, "[Settings]\nb=old\n");
    // Written as it is, the value of b would put a line of its own, c=injected, into the file. The
    // batch stops at b: a, which came before, is stored, b keeps its old value and c is not
    // written.
    EXPECT_EQ(Message([&] {
                  store.WriteValues("Settings", {{"a", "1"}, {"b", "x\nc=injected"}, {"c", "3"}});
              }),
              "Failed to set data for 'b'");
    EXPECT_EQ(ReadBytes(path), "[Settings]\nb=old\na=1\n");
    EXPECT_EQ(Message([&] { store.WriteString("Settings", "b", "cr\r"); }),
              "Failed to set data for 'b'");
    // This key and value would make the line [b=], which reads as a section header and would cut
    // the section in two.
    EXPECT_EQ(Message([&] { store.WriteString("Settings", "[b", "]"); }),
              "Failed to set data for '[b'");
    EXPECT_EQ(ReadBytes(path), "[Settings]\nb=old\na=1\n");
}

TEST_F(SettingsFileTest, FileModeAndLinkAreKept)
{
    store.WriteString("Settings", "a", "1");
    // A new file is for its owner only. Later writes replace the file by a new one, so a mode the
    // user has set must be carried over, as the 0640 below shows.
    EXPECT_EQ(ModeOf(path), 0600u);
    ::chmod(path.c_str(), 0640);
    store.WriteString("Settings", "a", "2");
    EXPECT_EQ(ModeOf(path), 0640u);

    // A settings file that links to the user's own copy stays a link.
    WriteBytes(dir / "dotfiles/settings.ini", "[Settings]\nkeep=me\n");
    fs::remove(path);
    // The target is relative to the link's own folder, so it leads from pellucon to dotfiles
    // beside it. Replacing the file at path itself would turn the link into a plain file; the new
    // contents have to go to the target.
    fs::create_symlink("../dotfiles/settings.ini", path);
    store.WriteString("Settings", "a", "3");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(dir / "dotfiles/settings.ini"), "[Settings]\nkeep=me\na=3\n");
}

// A settings.ini planted as another user's link is not written through: the
// file it points at keeps its bytes, owner and group.
TEST_F(SettingsFileTest, LinkOfAnotherUserIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link of another user (lchown)";
    WriteBytes(dir / "victim", "root:x:0:0\n");
    // The odd group shows whether the file was replaced: a new file made by root would not
    // normally carry it.
    ASSERT_EQ(::chown((dir / "victim").c_str(), 0, 4322), 0);
    // Creates the pellucon folder, which the link needs and create_symlink does not make.
    store.Open();
    fs::create_symlink(dir / "victim", path);
    // lchown changes the owner of the link itself; chown would follow it and change the target.
    ASSERT_EQ(::lchown(path.c_str(), 4321, 4321), 0);
    EXPECT_EQ(Message([&] { store.WriteString("Settings", "created", "1"); }),
              "Failed to set data for 'created'");
    EXPECT_EQ(ReadBytes(dir / "victim"), "root:x:0:0\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "victim").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 4322u);
    // The refused write must leave no temporary file next to the link.
    EXPECT_EQ(FolderEntries(dir / "pellucon"), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsFileTest, FailedReplacementLeavesTheOldFileWhole)
{
    struct Case {
        ReplaceStep failAfter;
        bool replaced;
    };
    // The new contents are written to a temporary file that is then renamed over the old one.
    // Until the rename the old file is untouched; after it the new contents are in place, even
    // though the caller still gets an error.
    const Case cases[] = {
        {ReplaceStep::TempCreated, false},
        {ReplaceStep::TempWritten, false},
        {ReplaceStep::TempSynced, false},
        {ReplaceStep::Renamed, true},
    };
    const std::string old = "[Settings]\nsong1=old\nuser=value\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failAfter));
        WriteBytes(path, old);
        // The hook is called after each step and interrupts at the chosen one. It throws a plain
        // runtime_error, which the store must turn into its own error, because Message would not
        // catch it. Each round sets a new hook, so none is called with the case of an earlier
        // round.
        store.setReplaceHook([&](ReplaceStep step) {
            if (step == c.failAfter)
                throw std::runtime_error("interrupted");
        });
        // One replacement covers the whole batch, so the error names its first key.
        EXPECT_EQ(Message([&] { store.WriteValues("Settings", {{"song1", "new"}, {"song2", "x"}}); }),
                  "Failed to set data for 'song1'");
        EXPECT_EQ(ReadBytes(path), c.replaced ? "[Settings]\nsong1=new\nuser=value\nsong2=x\n" : old);
        // The temporary file is gone wherever the replacement stopped.
        EXPECT_EQ(FolderEntries(dir / "pellucon"), std::vector<std::string>{"settings.ini"});
    }
}

TEST(SettingsPath, FollowsTheEnvironment)
{
    struct Case {
        const char* config; // nullptr: unset
        const char* home;
        std::string expected;
    };
    // XDG_CONFIG_HOME counts only when it is an absolute path. Empty, unset and relative all lead
    // to .config in HOME.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/pellucon/settings.ini"},
        {"", "/home/u", "/home/u/.config/pellucon/settings.ini"},
        {nullptr, "/home/u", "/home/u/.config/pellucon/settings.ini"},
        {"relative/cfg", "/home/u", "/home/u/.config/pellucon/settings.ini"},
    };
    // Keeps a copy, since the pointer from getenv may not outlast a setenv, and tells an unset
    // variable from an empty one so that restore can unset it again.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // Both are read before the loop changes them. The check in the loop is an EXPECT, so the
    // restoring below is reached even when it fails.
    const auto config = saved("XDG_CONFIG_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        if (c.config)
            ::setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(SettingsStore::DefaultFilePath(), c.expected);
    }
    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
}

} // namespace
} // namespace pellucon
