// The undo of a save in the core, for what the programs' tests cannot reach:
// the record complete on the disk before the first file is written, a file
// a kill left between its two tag writes, a failure of the plan ending the
// run where the save would have ended, an old name taken since, and a
// failure that keeps the record for a second try.

#include "tags/TagUndo.h"

#include "platform/IoError.h"
#include "tags/SaveJournal.h"
#include "tags/UndoCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class TagUndoTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    std::string Path(const std::string& name) const { return home / name; }
    test::TUndoCase Put(const std::string& name)
    {
        for (const test::TUndoCase& c : test::UndoCases())
            if (c.name == name) {
                WriteBytes(Path(name), c.bytes);
                return c;
            }
        throw std::runtime_error("no case " + name);
    }
    TTagSaveJob Job(const std::vector<std::string>& names, bool rename)
    {
        TTagSaveJob job;
        for (const std::string& name : names)
            job.paths.push_back(Path(name));
        job.edits.title = "Tune";
        job.edits.artist = "Band";
        job.rename.enabled = rename;
        job.rename.withArtist = true;
        job.journal = DefaultSaveJournalPath();
        return job;
    }
    static void Save(const TTagSaveJob& job, const TTagSaveCallbacks& callbacks = {})
    {
        TTagSaveTally tally;
        RunTagSave(job, callbacks, tally);
    }

    test::TempDir home;
};

TEST_F(TagUndoTest, TheRecordIsCompleteOnTheDiskBeforeTheFirstFileIsWritten)
{
    const test::TUndoCase first = Put("copy.vqf");
    Put("v1.mp3");
    Put("grown.mp3");
    const TTagSaveJob job = Job({"copy.vqf", "v1.mp3", "grown.mp3"}, true);
    ASSERT_EQ(job.journal, home.path() + "/state/pellucon/last-save.undo");
    std::size_t entries = 0;
    TTagSaveCallbacks callbacks;
    callbacks.status = [&](const std::string& text) {
        if (text.rfind("Writing ", 0) == 0 && entries == 0) {
            EXPECT_EQ(ReadBytes(Path("copy.vqf")), first.bytes);  // not yet written
            entries = ReadSaveJournal(job.journal)->size();
        }
    };
    Save(job, callbacks);
    EXPECT_EQ(entries, 3u);
}

// A kill between the ID3v1 write and the ID3v2 copy leaves the new ID3v1 tag
// behind the old ID3v2 tag: put back as well.
TEST_F(TagUndoTest, AFileLeftBetweenItsTwoTagWritesIsPutBack)
{
    const test::TUndoCase c = Put("grown.mp3");
    Save(Job({"grown.mp3"}, false));
    const std::string saved = ReadBytes(Path("grown.mp3"));
    ASSERT_NE(saved.size(), c.bytes.size());  // the ID3v2 tag grew: a copy
    WriteBytes(Path("grown.mp3"), c.bytes.substr(0, c.bytes.size() - 128) + saved.substr(saved.size() - 128));

    const TUndoReport report = UndoLastSave(DefaultSaveJournalPath(), false);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].outcome, TUndoOutcome::PutBack);
    EXPECT_EQ(ReadBytes(Path("grown.mp3")), c.bytes);
}

TEST_F(TagUndoTest, AFileThatCannotBePlannedEndsTheRunThereAndTheFilesBeforeItCanBeUndone)
{
    const test::TUndoCase one = Put("v1.mp3");
    const test::TUndoCase two = Put("none.mp3");
    // An ID3v2 tag that runs past the end of its file.
    const std::string broken = test::Tag(3, "", 5000).substr(0, 100);
    WriteBytes(Path("broken.mp3"), broken + std::string(200, '\0'));
    const TTagSaveJob job = Job({"v1.mp3", "broken.mp3", "none.mp3"}, false);
    try {
        Save(job);
        FAIL() << "the run went through a damaged tag";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.path(), Path("broken.mp3"));
    }
    EXPECT_NE(ReadBytes(Path("v1.mp3")), one.bytes);   // saved before it
    EXPECT_EQ(ReadBytes(Path("none.mp3")), two.bytes); // never reached

    const TUndoReport report = UndoLastSave(DefaultSaveJournalPath(), false);
    EXPECT_EQ(report.files.size(), 1u);
    EXPECT_TRUE(report.AllWell());
    EXPECT_EQ(ReadBytes(Path("v1.mp3")), one.bytes);
}

TEST_F(TagUndoTest, AnOldNameTakenSinceKeepsTheNewNameAndTheOtherFile)
{
    const test::TUndoCase c = Put("v1.mp3");
    Save(Job({"v1.mp3"}, true));
    WriteBytes(Path("v1.mp3"), "a file of the user's");

    const TUndoReport report = UndoLastSave(DefaultSaveJournalPath(), false);
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].outcome, TUndoOutcome::OldNameTaken);
    EXPECT_EQ(ReadBytes(Path("Band - Tune.mp3")), c.bytes);  // its bytes are back all the same
    EXPECT_EQ(ReadBytes(Path("v1.mp3")), "a file of the user's");
    EXPECT_EQ(UndoStatus(report), "Undone: 0 files put back. 1 file not put back: Band - Tune.mp3 (its old name "
                                  "v1.mp3 is taken; it keeps the name Band - Tune.mp3)");
}

TEST_F(TagUndoTest, AFailureKeepsTheRecordSoThatTheUndoCanBeTriedAgain)
{
    const test::TUndoCase one = Put("v1.mp3");
    const test::TUndoCase two = Put("same.vqf");
    Save(Job({"v1.mp3", "same.vqf"}, false));
    // A file without its owner's write permission is never written, for root too.
    ::chmod(Path("same.vqf").c_str(), 0444);
    TUndoReport report = UndoLastSave(DefaultSaveJournalPath(), false);
    EXPECT_EQ(report.Count(TUndoOutcome::Failed), 1);
    EXPECT_EQ(report.Count(TUndoOutcome::PutBack), 1);
    EXPECT_EQ(UndoNamedFiles(report), std::vector<std::string>{Path("same.vqf") + ": File access denied"});
    EXPECT_EQ(ReadBytes(Path("v1.mp3")), one.bytes);

    ::chmod(Path("same.vqf").c_str(), 0644);
    report = UndoLastSave(DefaultSaveJournalPath(), false);
    EXPECT_TRUE(report.AllWell());
    EXPECT_EQ(report.Count(TUndoOutcome::NotReached), 1);  // put back the first time
    EXPECT_EQ(ReadBytes(Path("same.vqf")), two.bytes);
    EXPECT_TRUE(UndoLastSave(DefaultSaveJournalPath(), false).nothingToUndo);
}

} // namespace
} // namespace pellucon
