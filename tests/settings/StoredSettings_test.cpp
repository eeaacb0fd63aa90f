// The 39 control values: defaults, the first-run file, the round trip, the
// load that applies each value as it is read, and a writer killed mid-write.

#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Where the value stands in load order, from 0.
int32_t LoadPosition(std::string_view name)
{
    // The subtraction works because SettingNamed answers a reference into the contiguous storage
    // behind SettingDefs; a reference to a copy would make the result meaningless. In the order of
    // the first-run file below, flname is 0, PathToWinamp is 2 and song1 is 3.
    return static_cast<int32_t>(&SettingNamed(name) - SettingDefs().data());
}

class StoredSettingsTest : public ::testing::Test {
protected:
    // Members are built in this order: path needs dir, and store needs path. The fixture does not
    // create the "pellucon" subfolder, so the first store has to work without it.
    TempDir dir;
    std::string path = dir / "pellucon/settings.ini";
    SettingsStore store{path};
};

TEST(StoredSettingsDefaults, BuiltInTexts)
{
    const StoredSettings d = StoredSettings::BuiltInDefaults();
    // Lengths catch a lost or doubled character in the long HTML pieces without repeating them
    // here; the first-run test compares their full text.
    const std::size_t songLengths[] = {54, 21, 38, 63, 64, 73, 2, 9};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(d.song[i].size(), songLengths[i]) << "song" << i + 1;
    EXPECT_EQ(d.title[0].size(), 68u);
    EXPECT_EQ(d.title[1].size(), 107u);
    EXPECT_EQ(d.song[1], ".</td><td><a href = \"");
    EXPECT_EQ(d.song[2].substr(0, 2), "\">");
    // song[5] is 73 characters long, so substr(67) leaves its last six, the opening of a link that
    // the next pieces continue.
    EXPECT_EQ(d.song[5].substr(67), "href=\"");
    EXPECT_EQ(d.song[6], "\">");
    EXPECT_EQ(d.song[7], "</a></td>");
    EXPECT_EQ(d.schoice, (std::array<std::string, 7>{"number", "stream", "title", "time/bps", "type",
                                                       "filename", "filesize"}));
    // The first two titles are compared with themselves, so this line tests that the other six are
    // empty. Their own lengths are checked above.
    EXPECT_EQ(d.title, (std::array<std::string, 8>{d.title[0], d.title[1], "", "", "", "", "", ""}));
    EXPECT_EQ(d.tchoice, (std::array<std::string, 7>{"author", "none", "none", "none", "none", "none", "none"}));
    EXPECT_EQ(d.PathToWinamp, "xdg-open");
    EXPECT_EQ(d.mask, 2);
    EXPECT_EQ(d.format, 0);
    EXPECT_TRUE(d.headers && d.sort && d.cyrillic);
    EXPECT_FALSE(d.fullname || d.flname);

    // The two presets differ in cyrillic alone: once that flag is set, the whole records must
    // compare equal, which covers every field without listing them.
    StoredSettings initial = StoredSettings::WindowInitial();
    EXPECT_FALSE(initial.cyrillic);
    initial.cyrillic = true;
    EXPECT_EQ(initial, d);
}

TEST(StoredSettingsRecord, GetAndSetReachTheirFields)
{
    StoredSettings s;
    // Each integer and string gets a value made from its own setting, so an accessor wired to a
    // neighbouring field shows up as a wrong value. Booleans can only be switched on together.
    for (const SettingDef& def : SettingDefs()) {
        switch (def.kind) {
        case SettingKind::Boolean: def.Set(s, true); break;
        // The factor keeps the integers apart: in the order of the first-run file mask is at 33
        // and gets 330, format at 34 gets 340.
        case SettingKind::Integer: def.Set(s, LoadPosition(def.name) * 10); break;
        case SettingKind::String: def.Set(s, std::string(def.name) + "!"); break;
        }
    }
    EXPECT_TRUE(s.flname && s.cyrillic && s.headers && s.sort && s.fullname);
    EXPECT_EQ(s.PathToWinamp, "PathToWinamp!");
    EXPECT_EQ(s.song[0], "song1!");
    EXPECT_EQ(s.song[7], "song8!");
    EXPECT_EQ(s.schoice[6], "schoice7!");
    EXPECT_EQ(s.title[3], "title4!");
    EXPECT_EQ(s.tchoice[0], "tchoice1!");
    EXPECT_EQ(s.mask, LoadPosition("mask") * 10);
    EXPECT_EQ(s.format, LoadPosition("format") * 10);
    // The checks above read the fields directly; this pass reads the strings back through Get, so
    // Set and Get must agree on the field.
    for (const SettingDef& def : SettingDefs()) {
        if (def.kind == SettingKind::String) {
            EXPECT_EQ(std::get<std::string>(def.Get(s)), std::string(def.name) + "!");
        }
    }
    // A value of the wrong kind is refused by the variant and not converted, even when its text
    // looks like a number.
    EXPECT_THROW(SettingNamed("mask").Set(s, std::string("2")), std::bad_variant_access);
}

TEST_F(StoredSettingsTest, FirstRunStoreWritesAllValuesInOrder)
{
    store.Open();
    // Opening the store does not mark it as created. StoreSettings does, and that is where the
    // created=1 line in the text below comes from, which is not one of the 39 values.
    EXPECT_FALSE(store.IsCreated());
    StoreSettings(store, StoredSettings::WindowInitial());
    EXPECT_TRUE(store.IsCreated());
    EXPECT_EQ(ReadBytes(path), R"([Settings]
flname=0
cyrillic=0
PathToWinamp=xdg-open
created=1
song1=<td align="right"><font face="helvetica,arial" size=2>
song2=.</td><td><a href = "
song3="><font face="helvetica,arial" size=2>
song4=</a></td><td align="right"><font face="helvetica,arial" size=2>
song5=</td><td><font color="#DD55AA" face="helvetica,arial" size=2><b>
song6=</b></td><td align="center"><font face="helvetica,arial" size=2><a href="
song7=">
song8=</a></td>
schoice1=number
schoice2=stream
schoice3=title
schoice4=time/bps
schoice5=type
schoice6=filename
schoice7=filesize
title1=<td colspan=4 bgcolor="#ffebcd"><font face="helvetica,arial" size=2>
title2=</font></td><td width=80 bgcolor="#ffebcd"><font face="helvetica,arial" size=2><center>Download</font></td>
title3=
title4=
title5=
title6=
title7=
title8=
tchoice1=author
tchoice2=none
tchoice3=none
tchoice4=none
tchoice5=none
tchoice6=none
tchoice7=none
mask=2
format=0
headers=1
sort=1
fullname=0
scale=1
)");
    EXPECT_EQ(ReadStoredSettings(store), StoredSettings::WindowInitial());

    // "Restore default" and then "Save settings".
    StoreSettings(store, StoredSettings::BuiltInDefaults());
    // The file already holds cyrillic=0 here, so this shows that a second store replaces a value.
    // The empty fallback would reveal a missing key.
    EXPECT_EQ(store.ReadString("Settings", "cyrillic", ""), "1");
}

TEST_F(StoredSettingsTest, RoundTripKeepsValuesAndForeignLines)
{
    StoredSettings s = StoredSettings::BuiltInDefaults();
    s.flname = true;
    s.cyrillic = false;
    // Blanks at both ends and an equals sign inside the value must survive, so the reader may
    // neither trim nor split at a later "=".
    s.PathToWinamp = " /usr/bin/player = x ";
    // A long value with a tab and a two-byte UTF-8 character at its end shows a length limit or a
    // damaged byte.
    s.song[0] = std::string(5000, 's') + "\t\xd0\x96";
    s.schoice[2] = "titel"; // a misspelt field name stays as it is
    s.title[7] = "=";
    s.tchoice[6] = "";
    s.mask = -1;
    s.format = 1;
    s.headers = false;
    s.sort = false;
    s.fullname = true;
    s.scale = "1.5";

    // The file starts with CRLF line ends, a comment, an unknown key and an unknown section; the
    // store has to keep all four.
    WriteBytes(path, "; my notes\r\n[Settings]\r\nwindow=left\r\nsong1=old\r\n[Tools]\r\nx=1\r\n");
    StoreSettings(store, s);
    EXPECT_EQ(ReadStoredSettings(store), s);
    const std::string text = ReadBytes(path);
    // rfind with position 0 tests for a prefix. song1 is replaced on its old line, behind
    // window=left, and not moved.
    EXPECT_EQ(text.rfind("; my notes\r\n[Settings]\r\nwindow=left\r\nsong1=ssss", 0), 0u);
    // Values that had no line yet go to the end of their own section, ahead of [Tools], with the
    // line ends the file already uses.
    EXPECT_NE(text.find("fullname=1\r\nscale=1.5\r\n[Tools]\r\nx=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("mask=-1\r\n"), std::string::npos);
}

TEST_F(StoredSettingsTest, LoadAppliesEachValueInOrderAsItIsRead)
{
    EXPECT_EQ(ReadStoredSettings(store), StoredSettings()); // no file: the empty defaults

    StoredSettings stored = StoredSettings::BuiltInDefaults();
    // A value other than the built-in 0 shows that the load reads the file and does not fall back
    // to the defaults.
    stored.format = 1;
    StoreSettings(store, stored);

    std::vector<const SettingDef*> order;
    StoredSettings applied;
    LoadStoredSettings(store, [&](const SettingDef& def, const SettingValue& v) {
        // Addresses are kept so that the comparison below is by identity with the entries of
        // SettingDefs, not by name.
        order.push_back(&def);
        def.Set(applied, v);
    });
    // Fatal on purpose: the loop below indexes order up to kSettingCount and would run past its
    // end if the load were short.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kSettingCount));
    for (int i = 0; i < kSettingCount; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], &SettingDefs()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(applied, stored);

    std::vector<const SettingDef*> restored;
    ApplyStoredSettings(stored, [&](const SettingDef& def, const SettingValue& v) {
        restored.push_back(&def);
        EXPECT_EQ(v, def.Get(stored));
    });
    EXPECT_EQ(restored, order);
}

TEST_F(StoredSettingsTest, FailingReadStopsTheLoadAtThatValue)
{
    StoreSettings(store, StoredSettings::BuiltInDefaults());
    std::vector<std::string> order;
    try {
        LoadStoredSettings(store, [&](const SettingDef& def, const SettingValue&) {
            order.push_back(def.name);
            // format follows mask in load order. The swap happens inside the callback for mask, so
            // the read of format is the first to meet the folder. A load that read everything
            // before applying anything would not fail here.
            if (order.back() == "mask") { // the file turns into a folder
                fs::remove(path);
                fs::create_directory(path);
            }
        });
        FAIL() << "the load went through";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Failed to get data for 'format'");
    }
    ASSERT_FALSE(order.empty());
    // The count is position plus one because mask itself was still delivered; nothing after it
    // was.
    EXPECT_EQ(order.size(), static_cast<std::size_t>(LoadPosition("mask")) + 1);
    EXPECT_EQ(order.back(), "mask");
}

TEST_F(StoredSettingsTest, FailedStoreNamesTheFirstValueAndKeepsTheFile)
{
    StoreSettings(store, StoredSettings::WindowInitial());
    const std::string before = ReadBytes(path);
    // The hook throws once the temporary file is written, before it takes the place of the real
    // one.
    store.setReplaceHook([](ReplaceStep step) {
        if (step == ReplaceStep::TempWritten)
            throw std::runtime_error("disk gone");
    });
    try {
        StoreSettings(store, StoredSettings::BuiltInDefaults());
        FAIL() << "the store went through";
    } catch (const ERegistryException& e) {
        // The foreign exception arrives as ERegistryException, and the name in it is that of the
        // first value in store order.
        EXPECT_STREQ(e.what(), "Failed to set data for 'flname'");
    }
    EXPECT_EQ(ReadBytes(path), before);
}

// A writer killed at a random moment leaves the old file or the new one.
TEST_F(StoredSettingsTest, KilledWriterLeavesAWholeFile)
{
    StoredSettings a = StoredSettings::BuiltInDefaults();
    StoredSettings b = StoredSettings::WindowInitial();
    // Large songs make each write take longer, and their different letters and lengths make the
    // two whole files easy to tell from a mixture.
    a.song[0] = std::string(200000, 'a');
    b.song[0] = std::string(150000, 'b');
    StoreSettings(store, b);
    StoreSettings(store, a);
    const std::string textA = ReadBytes(path);
    StoreSettings(store, b);
    const std::string textB = ReadBytes(path);

    // The pause before the kill grows from 1 ms to 14.3 ms (1000 + 19 * 700 microseconds), so the
    // signal lands at different points of the write.
    for (int round = 0; round < 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must not return into the test framework: it writes a and b in turn until
            // it is killed, and leaves through _exit on an error.
            for (int i = 0;; ++i) {
                try {
                    StoreSettings(store, i % 2 ? b : a);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(static_cast<useconds_t>(1000 + round * 700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // An exit with code 3 is not a signal death, so a store that failed by itself is not
        // mistaken for a killed one. The wait before it also ensures that nobody is still writing
        // when the file is read.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
        const std::string text = ReadBytes(path);
        EXPECT_TRUE(text == textA || text == textB) << "torn file of " << text.size() << " bytes";
    }
}

} // namespace
} // namespace pellucon
