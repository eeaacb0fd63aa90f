// pellucon-tag --undo on real saves of pellucon-tag: every kind of file a
// save treats differently, with and without a rename, back byte for byte
// and under its old name (sha256 and names by sha256sum); a file changed
// since the save named and left alone; a save killed halfway; the dry run;
// a damaged record refused.

#include "tags/SaveJournal.h"
#include "tags/UndoCases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pellucon {
namespace {

namespace fs = std::filesystem;
using Result = test::ProgramResult;

class PelluconTagUndoTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(music); }

    Result Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), PELLUCON_TAG_PROGRAM);
        return test::RunProgram(args,
                                {"PATH=/usr/bin:/bin", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + (home / "config"),
                                 "XDG_STATE_HOME=" + (home / "state"), "LC_ALL=C"},
                                music);
    }
    std::string Journal() const { return home / "state/pellucon/last-save.undo"; }
    std::string Hashes() const { return test::FolderHashes(music); }
    void Put(const test::TUndoCase& c) { test::WriteBytes(music + "/" + c.name, c.bytes); }

    test::TempDir home;
    std::string music = home / "music";
};

TEST_F(PelluconTagUndoTest, EachKindOfSaveIsPutBackByteForByteUnderItsOldName)
{
    for (const bool rename : {false, true}) {
        for (const test::TUndoCase& c : test::UndoCases()) {
            SCOPED_TRACE(std::string(c.what) + (rename ? ", renamed" : ""));
            fs::remove_all(music);
            Put(c);
            const std::string before = Hashes();
            std::vector<std::string> save = {"--title", c.title, "--artist", c.artist, c.name};
            if (rename)
                save.insert(save.begin(), "--rename");
            Result r = Run(save);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            ASSERT_NE(Hashes(), before);
            EXPECT_EQ(fs::exists(music + "/" + test::RenamedName(c)), rename);
            EXPECT_EQ(fs::status(Journal()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(fs::status(fs::path(Journal()).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

            const std::string saved = Hashes();
            r = Run({"--undo", "--dry-run"});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, "would put back " + (rename ? test::RenamedName(c) + " -> " : "") + c.name + "\n");
            EXPECT_EQ(Hashes(), saved);  // the dry run writes nothing

            r = Run({"--undo"});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(Hashes(), before);
            EXPECT_FALSE(fs::exists(Journal()));
            r = Run({"--undo"});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.out, "Nothing to undo.\n");
        }
    }
}

test::TUndoCase Case(const std::string& name)
{
    for (const test::TUndoCase& c : test::UndoCases())
        if (c.name == name)
            return c;
    throw std::runtime_error("no case " + name);
}

TEST_F(PelluconTagUndoTest, AFileChangedSinceTheSaveIsNamedAndLeftAlone)
{
    Put(Case("v1.mp3"));
    Put(Case("both.mp3"));
    const std::string before = test::ReadBytes(music + "/both.mp3");
    // Neither a dry run of the save nor a misspelt undo leaves or spends a record.
    ASSERT_EQ(Run({"--dry-run", "--title", "Tune", "v1.mp3", "both.mp3"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Journal()));
    ASSERT_EQ(Run({"--title", "Tune", "v1.mp3", "both.mp3"}).exitCode, 0);
    EXPECT_EQ(Run({"--undo", "v1.mp3"}).exitCode, 2);
    EXPECT_EQ(Run({"--undo", "--title", "X"}).exitCode, 2);
    // Another program changes the genre byte of one of them.
    std::string changed = test::ReadBytes(music + "/v1.mp3");
    changed.back() = '\x07';
    test::WriteBytes(music + "/v1.mp3", changed);

    const Result r = Run({"--undo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "put back both.mp3\n");
    EXPECT_EQ(r.err, "pellucon-tag: v1.mp3: changed since the save; left alone.\n");
    EXPECT_EQ(test::ReadBytes(music + "/v1.mp3"), changed);
    EXPECT_EQ(test::ReadBytes(music + "/both.mp3"), before);
    EXPECT_EQ(Run({"--undo"}).out, "Nothing to undo.\n");
}

TEST_F(PelluconTagUndoTest, AFileThatTookAnEarlierOnesOldNameGivesItBack)
{
    // a.mp3 becomes T1.mp3, and b.mp3 then takes the name a.mp3.
    test::WriteBytes(music + "/a.mp3", test::Mp3Audio(2000, 11) + test::Id3v1Block({"T1", "", "", ""}));
    test::WriteBytes(music + "/b.mp3", test::Mp3Audio(2000, 12) + test::Id3v1Block({"a", "", "", ""}));
    const std::string before = Hashes();
    Result r = Run({"--rename", "--title-only", "a.mp3", "b.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(music + "/T1.mp3"));
    r = Run({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "put back a.mp3 -> b.mp3\nput back T1.mp3 -> a.mp3\n");
    EXPECT_EQ(Hashes(), before);
}

TEST_F(PelluconTagUndoTest, AKilledSaveIsPutBackAndTheFilesItHadNotReachedStayAsTheyAre)
{
    const std::vector<std::string> names = {"v1.mp3", "grown.mp3", "none.mp3", "copy.vqf"};
    TTagSaveJob job;
    for (const std::string& name : names) {
        Put(Case(name));
        job.paths.push_back(music + "/" + name);
    }
    job.edits.title = "Tune";
    job.edits.artist = "Band";
    job.rename.enabled = true;
    job.rename.withArtist = true;
    job.journal = Journal();
    const std::string before = Hashes();
    ASSERT_TRUE(test::SaveKilledAfter(job, 2));
    // Two saved (the second keeps its name: the first took it), two untouched.
    EXPECT_TRUE(fs::exists(music + "/Band - Tune.mp3"));
    EXPECT_EQ(test::ReadBytes(music + "/none.mp3"), Case("none.mp3").bytes);
    EXPECT_EQ(test::ReadBytes(music + "/copy.vqf"), Case("copy.vqf").bytes);
    EXPECT_NE(test::ReadBytes(music + "/grown.mp3"), Case("grown.mp3").bytes);

    const Result r = Run({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "unchanged " + music + "/copy.vqf: the save had not written it\n"
                     "unchanged " + music + "/none.mp3: the save had not written it\n"
                     "put back " + music + "/grown.mp3\n"
                     "put back " + music + "/Band - Tune.mp3 -> " + music + "/v1.mp3\n");
    EXPECT_EQ(Hashes(), before);
}

// Damages of the record; each is refused before any file is touched, and
// the record stays for a look.
TEST_F(PelluconTagUndoTest, ADamagedRecordIsRefusedAndNothingIsWritten)
{
    Put(Case("v1.mp3"));
    Put(Case("copy.vqf"));
    ASSERT_EQ(Run({"--rename", "--title", "Tune", "--artist", "Band", "v1.mp3", "copy.vqf"}).exitCode, 0);
    const std::string saved = Hashes();
    const std::string good = test::ReadBytes(Journal());
    auto resigned = [](std::string bytes) {
        const uint64_t sum = Fnv1a64(std::string_view(bytes).substr(0, bytes.size() - 8));
        for (int i = 0; i < 8; ++i)
            bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((sum >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x01);
    // The first name's length (behind magic, version and mark) far past the end, signed again.
    std::string longName = good;
    longName[13 + 3] = '\x7F';
    std::string moreFiles = good;  // the count of the end mark
    moreFiles[good.size() - 12] = static_cast<char>(moreFiles[good.size() - 12] + 1);
    const struct {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 5)},
        {"cut to its head", good.substr(0, 12)},
        {"a byte changed", flipped},
        {"another magic", resigned("PLCNXXXX" + good.substr(8))},
        {"a length past the end", resigned(longName)},
        {"a count that does not match", resigned(moreFiles)},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        test::WriteBytes(Journal(), damage.bytes);
        const Result r = Run({"--undo"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Hashes(), saved);
        EXPECT_EQ(test::ReadBytes(Journal()), damage.bytes);
    }
}

} // namespace
} // namespace pellucon
