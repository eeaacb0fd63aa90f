// The folder listing and the walk: listing order, what is walked, what is
// read, what is skipped, and the folders that cannot be listed.

#include "songlist/FolderWalk.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "songlist/SongFiles.h"
#include "songlist/WithoutPermissionBypass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace pellucon {
namespace {

namespace fs = std::filesystem;

// What the walk must do with each name of the test tree.
enum class Expect { Walk, Song, Candidate, File, Skip };

// The walk's results, by the listing order the file system itself gives
// (read here with readdir) and the expectation for each name.
struct Walked {
    std::vector<std::string> records;   // FileName of each record
    std::vector<std::string> statuses;  // status texts
    // Carried across folders through the shared out object, and empty until the first candidate is
    // met.
    std::string statusPath;             // the last candidate's path
    int files = 0;                      // fileExamined calls
    // ExpectedWalk leaves this empty; only a real walk fills it.
    std::vector<std::string> skipped;   // folderSkipped folders
};

// Builds the expected result by recursion, appending to out in visiting order. folder must end in
// "/", because names are joined to it directly. It returns void because the ASSERT macros need
// that; a fatal failure in a nested call ends that level only.
void ExpectedWalk(const std::string& folder, const std::map<std::string, Expect>& expect, Walked& out)
{
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir))
        names.emplace_back(d->d_name);
    ::closedir(dir);
    // The names are collected and the folder closed before any descent, so recursion holds no
    // folder open.
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        // The lookup is by bare name, without the folder, so one name cannot have two different
        // expectations in the tree.
        ASSERT_TRUE(expect.count(name)) << name;
        switch (expect.at(name)) {
        // continue belongs to the for loop, not the switch: a walked folder adds no status of its
        // own, only those of its entries.
        case Expect::Walk: ExpectedWalk(folder + name + "/", expect, out); continue;
        // The cases build on each other: a song gives a record, becomes the status path and counts
        // as a file. empty.mp3 enters at the second step, notes.txt at the third, so it counts as
        // a file but shows the previous candidate's path again.
        case Expect::Song: out.records.push_back(folder + name); [[fallthrough]];
        case Expect::Candidate: out.statusPath = folder + name; [[fallthrough]];
        case Expect::File: ++out.files; break;
        case Expect::Skip: break;
        }
        // Every entry that is not walked shows the last candidate's path.
        out.statuses.push_back(out.statusPath);
    }
}

// onFile, when given, runs after each file examined with the last
// candidate's path (on the run's thread, where the walk stands between two
// entries).
Walked Walk(const std::string& scanFolder, bool scanMP3 = true, bool scanVQF = true,
            const std::function<void(const std::string&)>& onFile = {}, int jobs = 1)
{
    // state stays in this scope for the whole run because the fileExamined callback reads
    // StatusPath from it by reference.
    TRunState state;
    state.ScanMP3 = scanMP3;
    state.ScanVQF = scanVQF;
    state.TextList = true;
    Walked out;
    TRunCallbacks callbacks;
    callbacks.status = [&](const std::string& text) { out.statuses.push_back(text); };
    callbacks.fileExamined = [&] {
        ++out.files;
        if (onFile)
            onFile(state.StatusPath);
    };
    // Only the folder is kept here; a test that needs the error code sets its own callback.
    callbacks.folderSkipped = [&](const std::string& folder, const EInOutError&) {
        out.skipped.push_back(folder);
    };
    TListFile list = TListFile::CreatePrivate();
    // An EInOutError from the scan folder itself passes through to the caller, unlike a subfolder
    // that fails, which arrives at folderSkipped.
    scandirs(state, list, scanFolder, callbacks, jobs);
    // The run's own count must match what reached the list, whichever test calls this helper.
    EXPECT_EQ(state.SongCount, list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
        TSongRecord record;
        list.Read(i, record);
        out.records.emplace_back(record.WholeText(TSongField::FileName));
    }
    return out;
}

class FolderWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 300 bytes, the size that the listing and open tests expect for a.mp3 and filelink.mp3.
        const std::string mp3 = test::Mp3Bytes(300);
        const std::string vqf = test::VqfBytes({"T", "", "", "A", std::nullopt, std::nullopt, 80});
        test::WriteBytes(tree / "a.mp3", mp3);
        test::WriteBytes(tree / ".dot.mp3", mp3);  // a hidden file is examined
        test::WriteBytes(tree / "notes.txt", "text");
        // The extension makes it a candidate, but without any content it gives no record.
        test::WriteBytes(tree / "empty.mp3", "");
        // The name is not valid UTF-8 and its extension is in capitals: names have to pass through
        // as raw bytes and the type must be found without regard to case. The blank after the
        // escape also ends it, since a following "b" would be read as another hex digit.
        test::WriteBytes(tree / "\xFF\xFE bad utf-8.MP3", mp3);
        test::WriteBytes(tree / "sub/b.mp3", mp3);
        test::WriteBytes(tree / "sub/deeper/c.vqf", vqf);
        test::WriteBytes(tree / "sub/deeper/d.mp3", mp3);
        test::WriteBytes(tree / "x.mp3/inside.mp3", mp3);   // a real folder named *.mp3 is walked
        fs::create_directory(tree / "y.vqf");
        test::WriteBytes(tree / ".hidden/h.mp3", mp3);
        // Link targets are resolved from the link's own folder. loop points at the tree itself and
        // sub/up at its parent folder, again the tree, so a walk that followed them would come
        // back to where it was.
        fs::create_directory_symlink("sub", tree / "linkdir.mp3");
        fs::create_directory_symlink(".", tree / "loop");
        fs::create_directory_symlink("..", tree / "sub/up");
        // A link to itself cannot be resolved, and the next one has no target; neither may end the
        // walk with an error.
        fs::create_symlink("self.mp3", tree / "self.mp3");
        fs::create_symlink("nowhere.mp3", tree / "dangling.mp3");
        fs::create_symlink("sub/b.mp3", tree / "filelink.mp3");
        // Opening a FIFO for reading normally blocks until a writer appears, so a walk that opened
        // it by its extension would hang.
        ASSERT_EQ(::mkfifo((tree / "fifo.mp3").c_str(), 0644), 0);
    }

    // Eight names are songs, the number the depth-first test asks for. A hidden folder is skipped
    // although a hidden file is not, so h.mp3 needs no entry: its folder is never entered.
    const std::map<std::string, Expect> expect = {
        {"a.mp3", Expect::Song},          {".dot.mp3", Expect::Song},
        {"notes.txt", Expect::File},      {"empty.mp3", Expect::Candidate},
        {"\xFF\xFE bad utf-8.MP3", Expect::Song},
        {"sub", Expect::Walk},            {"b.mp3", Expect::Song},
        {"deeper", Expect::Walk},         {"c.vqf", Expect::Song},
        {"d.mp3", Expect::Song},          {"x.mp3", Expect::Walk},
        {"inside.mp3", Expect::Song},     {"y.vqf", Expect::Walk},
        {".hidden", Expect::Skip},        {"linkdir.mp3", Expect::Skip},
        {"loop", Expect::Skip},           {"up", Expect::Skip},
        {"self.mp3", Expect::Skip},       {"dangling.mp3", Expect::Skip},
        {"filelink.mp3", Expect::Song},   {"fifo.mp3", Expect::Skip},
    };
    test::TempDir tree;
};

TEST_F(FolderWalkTest, ListingKindsAndSizes)
{
    struct Row {
        std::string name;
        TEntryKind kind;
        int64_t size;
    };
    // Sizes are compared for the File rows only; the zeros of the other kinds are placeholders. A
    // link to a file counts as a File, while links to folders have a kind of their own.
    const Row rows[] = {
        {"a.mp3", TEntryKind::File, 300},          {"notes.txt", TEntryKind::File, 4},
        {"empty.mp3", TEntryKind::File, 0},        {"sub", TEntryKind::Directory, 0},
        {".hidden", TEntryKind::Directory, 0},     {"linkdir.mp3", TEntryKind::LinkToFolder, 0},
        {"loop", TEntryKind::LinkToFolder, 0},     {"self.mp3", TEntryKind::Other, 0},
        {"dangling.mp3", TEntryKind::Other, 0},    {"filelink.mp3", TEntryKind::File, 300},
        {"fifo.mp3", TEntryKind::Other, 0},
    };
    const std::vector<TListedEntry> entries = ListFolder(tree.path());
    std::vector<std::string> names;
    for (const TListedEntry& e : entries)
        names.push_back(e.name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto it = std::find(names.begin(), names.end(), row.name);
        // Fatal, because the index computed from the iterator would lie outside entries if the
        // name were missing.
        ASSERT_NE(it, names.end());
        const TListedEntry& e = entries[static_cast<std::size_t>(it - names.begin())];
        EXPECT_EQ(e.kind, row.kind);
        // A link's target is looked at; a regular file's size is left to
        // whoever opens it, unless the file system tells no kinds.
        if (row.kind == TEntryKind::File && row.name == "filelink.mp3") {
            EXPECT_EQ(e.size, row.size);
        } else if (row.kind == TEntryKind::File) {
            // -1 stands for a size that was not looked up. Any other value must be the real one.
            EXPECT_TRUE(e.size == -1 || e.size == row.size) << e.size;
        }
    }
    // The fifteen names directly in the tree, hidden ones included. The folders' contents do not
    // count, so the listing goes one level deep.
    EXPECT_EQ(entries.size(), 15u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "."), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
}

TEST_F(FolderWalkTest, OpenFolderOpensOnlyRegularFiles)
{
    const TFolderHandle folder(tree.path() + "/");
    int64_t size = 0;
    // The size is reported twice, by the opened file and through the argument, and both must
    // agree.
    EXPECT_EQ(folder.OpenRead("a.mp3", size).size(), 300);
    EXPECT_EQ(size, 300);
    // The path is the one asked for, not the link's target sub/b.mp3, so messages name what the
    // user sees in the folder.
    EXPECT_EQ(folder.OpenRead("filelink.mp3", size).path(), tree.path() + "/filelink.mp3");
    EXPECT_EQ(size, 300);
    // What exists but is no regular file is denied; what leads nowhere, a dangling link included,
    // is not found. The FIFO must be refused without waiting for a writer.
    const struct {
        const char* name;
        int code;
    } refused[] = {{"fifo.mp3", kIoAccessDenied}, {"sub", kIoAccessDenied},
                   {"dangling.mp3", kIoFileNotFound}, {"missing.mp3", kIoFileNotFound}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        try {
            folder.OpenRead(r.name, size);
            FAIL() << "opened";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), r.code);
            EXPECT_EQ(e.path(), tree.path() + "/" + r.name);
        }
    }
    // A folder that cannot be opened fails each of its files with its error.
    const TFolderHandle gone(tree.path() + "/gone/");
    try {
        gone.OpenRead("a.mp3", size);
        FAIL() << "opened";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), tree.path() + "/gone/a.mp3");
    }
}

TEST_F(FolderWalkTest, DepthFirstInListingOrder)
{
    Walked expected;
    // Both sides read the same unchanged folders, so the order the file system gives can be
    // compared exactly although it is not known in advance.
    ExpectedWalk(tree.path() + "/", expect, expected);
    const Walked walked = Walk(tree.path());
    EXPECT_EQ(walked.records, expected.records);
    EXPECT_EQ(walked.statuses, expected.statuses);
    EXPECT_EQ(walked.files, expected.files);
    EXPECT_TRUE(walked.skipped.empty());
    // Guards against both sides being wrong in the same way, for example by finding nothing.
    EXPECT_EQ(walked.records.size(), 8u);

    // A trailing "/" is not doubled.
    EXPECT_EQ(Walk(tree.path() + "/").records, expected.records);
}

TEST_F(FolderWalkTest, ScanFlagsChooseTheTypes)
{
    Walked expected;
    ExpectedWalk(tree.path() + "/", expect, expected);
    const Walked vqfOnly = Walk(tree.path(), false, true);
    EXPECT_EQ(vqfOnly.records, std::vector<std::string>{tree.path() + "/sub/deeper/c.vqf"});
    // The flags decide what becomes a song, not what is examined: with MP3 off the count of
    // examined files stays the same.
    EXPECT_EQ(vqfOnly.files, expected.files);
    EXPECT_TRUE(Walk(tree.path(), false, false).records.empty());
}

TEST(FolderWalk, TreeDeeperThanPathMaxIsWalked)
{
    test::TempDir tree;
    const std::string mp3 = test::Mp3Bytes(300);
    test::WriteBytes(tree / "before/a.mp3", mp3);
    // The deep chain hangs below "before", next to a.mp3, so ordinary and over-long paths meet in
    // one walk.
    const auto [deepest, deepSong] = test::MakeTooDeepFolders(tree / "before", mp3);
    const Walked walked = Walk(tree.path());
    // Removed here by folder descriptors, one name at a time, because a removal by full path would
    // meet names beyond the path limit. It comes before the checks so that it also runs when they
    // fail.
    test::RemoveTree(tree / "before");
    EXPECT_TRUE(walked.skipped.empty());
    // The long paths are kept whole.
    const std::set<std::string> records(walked.records.begin(), walked.records.end());
    // A set, since the order of a.mp3 and the chain depends on the file system. deepest already
    // ends in "/", so the name is appended directly.
    EXPECT_EQ(records, (std::set<std::string>{tree / "before/a.mp3", deepSong, deepest + "lost.mp3"}));
}

// Sibling folders f0 .. f9 of tree, one song in each.
void MakeSiblingFolders(const test::TempDir& tree, const std::string& mp3)
{
    for (char c = '0'; c <= '9'; ++c)
        test::WriteBytes(tree / (std::string("f") + c + "/song.mp3"), mp3);
}

// Runs change on each sibling folder but the one the walk is in, once, at
// the first song: the walk has listed tree and opened none of the others.
std::function<void(const std::string&)> AtFirstSong(const test::TempDir& tree, std::vector<std::string>& changed,
                                                   std::function<void(const std::string& folder)> change)
{
    // tree and changed are held by reference and must outlive the callback; done is the callback's
    // own state, which is why the lambda is mutable. It relies on a walk with one job: with songs
    // read ahead, the walk could already be in another folder.
    return [&tree, &changed, change = std::move(change), done = false](const std::string& song) mutable {
        if (done)
            return;
        done = true;
        for (char c = '0'; c <= '9'; ++c) {
            const std::string folder = tree / (std::string("f") + c);
            // The song's path tells which folder the walk is in. That one is left alone, so nine
            // of the ten are changed.
            if (song != folder + "/song.mp3") {
                change(folder);
                // Stored with the "/" that folderSkipped reports, so the two lists can be compared
                // directly.
                changed.push_back(folder + "/");
            }
        }
    };
}

TEST(FolderWalk, FolderSwappedForALinkIsNeverWalked)
{
    test::TempDir tree, outside;
    const std::string mp3 = test::Mp3Bytes(300);
    MakeSiblingFolders(tree, mp3);
    test::WriteBytes(outside / "outside.mp3", mp3);
    test::WriteBytes(outside / "deeper/outside.mp3", mp3);
    std::vector<std::string> swapped;
    // The folder is moved aside and a link to outside takes its name. The listing of tree is
    // already complete, so the new .away names are not met in this run.
    const Walked walked = Walk(tree.path(), true, true, AtFirstSong(tree, swapped, [&](const std::string& folder) {
        ASSERT_EQ(::rename(folder.c_str(), (folder + ".away").c_str()), 0);
        ASSERT_EQ(::symlink(outside.path().c_str(), folder.c_str()), 0);
    }));
    ASSERT_EQ(swapped.size(), 9u);
    // Passed over like any link to a folder: no song from outside, no skip.
    ASSERT_EQ(walked.records.size(), 1u);
    // The one record comes from the sibling that was left alone; which of the ten that is depends
    // on the listing order.
    EXPECT_EQ(walked.records.front().rfind(tree.path() + "/f", 0), 0u) << walked.records.front();
    EXPECT_TRUE(walked.skipped.empty());
}

// The same race with songs read ahead, where the walk runs ahead of the run:
// a folder swapped back and forth in a loop while runs go on.
TEST(FolderWalk, FolderSwappedInALoopIsNeverLeftFor)
{
    test::TempDir tree, outside;
    const std::string mp3 = test::Mp3Bytes(300);
    // The first letter tells the origin: songs in the real folder begin with "s", those outside
    // with "o".
    for (int n = 0; n < 200; ++n)
        test::WriteBytes(tree / ("d/s" + std::to_string(n) + ".mp3"), mp3);
    for (int n = 0; n < 200; ++n)
        test::WriteBytes(outside / ("o" + std::to_string(n) + ".mp3"), mp3);
    const std::string folder = tree / "d", away = tree / "d.away", link = tree / "d.link";
    ASSERT_EQ(::symlink(outside.path().c_str(), link.c_str()), 0);
    std::atomic<bool> stop{false};
    // Each rename is atomic, so the walk sees the name as the folder, as the link or not at all.
    // Two spare names are needed because the folder and the link change places without either
    // being deleted.
    std::thread swapper([&] {
        // d is the folder, then the link, then the folder again.
        while (!stop) {
            ::rename(folder.c_str(), away.c_str());
            ::rename(link.c_str(), folder.c_str());
            ::rename(folder.c_str(), link.c_str());
            ::rename(away.c_str(), folder.c_str());
        }
    });
    // The folder may be met under either of its names, never the link.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    std::vector<std::string> outsiders;
    int runs = 0;
    // Time-bound, because the race cannot be forced; it ends early at the first song from outside.
    // The number of songs per run is not checked, as the folder may be missing at the moment it is
    // looked for.
    while (std::chrono::steady_clock::now() < until && outsiders.empty()) {
        for (const int jobs : {1, 4}) {
            for (const std::string& record : Walk(tree.path(), true, true, {}, jobs).records) {
                if (fs::path(record).filename().string().front() != 's')
                    outsiders.push_back(record);
            }
        }
        ++runs;
    }
    // The thread uses the paths and the flag by reference, so it has to end before they and the
    // temporary trees are destroyed.
    stop = true;
    swapper.join();
    // front() is evaluated only when the check fails, and then the vector has an element.
    EXPECT_TRUE(outsiders.empty()) << outsiders.front();
    EXPECT_GT(runs, 0);
}

TEST(FolderWalk, FolderThatCannotBeOpenedIsSkippedAndReported)
{
    const std::string mp3 = test::Mp3Bytes(300);
    {
        SCOPED_TRACE("gone between the listing and the open");
        test::TempDir tree;
        MakeSiblingFolders(tree, mp3);
        std::vector<std::string> removed;
        const Walked walked = Walk(tree.path(), true, true,
                                   AtFirstSong(tree, removed, [](const std::string& folder) { test::RemoveTree(folder); }));
        ASSERT_EQ(removed.size(), 9u);
        // Compared as sets: removal went from f0 to f9, while the skips come in listing order.
        EXPECT_EQ(std::set<std::string>(walked.skipped.begin(), walked.skipped.end()),
                  std::set<std::string>(removed.begin(), removed.end()));
        EXPECT_EQ(walked.records.size(), 1u);
    }
    {
        SCOPED_TRACE("deeper than the folders the walk may hold open");
        test::TempDir tree;
        std::string folder = tree.path();
        std::vector<std::string> songs;
        // A single chain with one song per level, so songs[0] lies at depth 1 and songs[39] at
        // depth 40.
        for (int depth = 1; depth <= 40; ++depth) {
            folder += "/l" + std::to_string(depth);
            songs.push_back(folder + "/song.mp3");
            test::WriteBytes(songs.back(), mp3);
        }
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Only the soft limit is lowered, so the saved value can be put back without special
        // rights. That happens right after the run, before the fatal checks that could leave this
        // block.
        struct rlimit low = saved;
        low.rlim_cur = 400;  // room for a few held folders beside the run's own files
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        Walked walked;
        std::string error;
        TRunState state;
        state.ScanMP3 = true;
        TListFile list = TListFile::CreatePrivate();
        // Set up by hand instead of through Walk, because the error code of the skip has to be
        // checked as well.
        TRunCallbacks callbacks;
        callbacks.folderSkipped = [&](const std::string& skipped, const EInOutError& e) {
            walked.skipped.push_back(skipped);
            EXPECT_EQ(e.code(), kIoTooManyOpenFiles);
        };
        scandirs(state, list, tree.path(), callbacks);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        // One folder of the chain is named; every song above it is listed,
        // none below.
        ASSERT_EQ(walked.skipped.size(), 1u);
        // As the chain is walked from the top, the number of listed songs is also the index of the
        // first one missing. With 12 listed, the skipped folder would be the one at depth 13,
        // which holds songs[12].
        const std::size_t listed = static_cast<std::size_t>(list.Count());
        // Fatal, and needed before songs[listed] is read. It also shows that the limit was really
        // reached.
        ASSERT_LT(listed, songs.size());
        EXPECT_EQ(walked.skipped.front() + "song.mp3", songs[listed]);
        std::set<std::string> records;
        for (int32_t i = 0; i < list.Count(); ++i) {
            TSongRecord record;
            list.Read(i, record);
            records.emplace(record.WholeText(TSongField::FileName));
        }
        // Exactly the first songs of the chain, so none is missing above the skipped folder.
        EXPECT_EQ(records, std::set<std::string>(songs.begin(), songs.begin() + static_cast<std::ptrdiff_t>(listed)));
    }
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE("a folder without permissions, jobs " + std::to_string(jobs));
        test::TempDir tree;
        test::WriteBytes(tree / "a.mp3", mp3);
        test::WriteBytes(tree / "closed/c.mp3", mp3);
        // Mode 000 keeps the name visible in the parent's listing, but the folder cannot be
        // opened.
        fs::permissions(tree / "closed", fs::perms::none);
        Walked closed;
        {
            // Must exist before Walk starts any threads, since they inherit its state. The inner
            // block restores the rights before the temporary tree is removed.
            const test::WithoutPermissionBypass asUser;
            closed = Walk(tree.path(), true, true, {}, jobs);
        }
        // One skip for either number of jobs, and the song beside the closed folder is still
        // listed: the failure does not end the run.
        EXPECT_EQ(closed.skipped, std::vector<std::string>{tree / "closed/"});
        EXPECT_EQ(closed.records, std::vector<std::string>{tree / "a.mp3"});
    }
}

TEST(FolderWalk, ScanFolderThatCannotBeListedIsAnError)
{
    test::TempDir tree;
    test::WriteBytes(tree / "file", "x");
    // A plain file as scan folder gives the same code as a missing one. Below the scan folder a
    // failure would be a skip; here there is nothing left to list, so the run throws.
    for (const std::string& folder : {tree / "missing", tree / "file"}) {
        SCOPED_TRACE(folder);
        try {
            Walk(folder);
            FAIL() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoFileNotFound);
            // The path carries the "/" added to the scan folder, even for the plain file.
            EXPECT_EQ(e.path(), folder + "/");
        }
    }
}

} // namespace
} // namespace pellucon
