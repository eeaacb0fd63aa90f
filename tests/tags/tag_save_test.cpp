// The save run: the edits written into every file, byte for byte, the
// renames after artist and title (never over another file), the first failure
// ending the run, and the plan that a dry run prints.

#include "tags/TagSave.h"

#include "formats/Id3v2Fixtures.h"
#include "platform/IoError.h"
#include "tags/TagView.h"
#include "songlist/SongFiles.h"
#include "support/FifoUnblocker.h"
#include "support/IoErrorCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <thread>
#include <sys/stat.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

using test::Id3Texts;
using test::Id3v1Block;
using test::Mp3Bytes;
using test::ReadBytes;
using test::VqfBytes;
using test::VqfTexts;
using test::WriteBytes;

// The 30-byte field as stored: text, then NUL bytes.
std::string Field30(std::string text)
{
    text.resize(30, '\0');
    return text;
}

VqfTexts TitleAuthor(std::string title, std::string author)
{
    VqfTexts texts;
    texts.title = std::move(title);
    texts.author = std::move(author);
    return texts;
}

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("no file " + path);
    return st;
}

class TagSaveTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir / name; }

    // The names in dir (hidden ones included), sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the save over the named files of dir, recording what it reports.
    void Run(const std::vector<std::string>& names)
    {
        job.paths.clear();
        events.clear();
        gauge.clear();
        results.clear();
        for (const std::string& name : names)
            job.paths.push_back(Path(name));
        RunTagSave(job, callbacks(), tally);
    }

    TTagSaveCallbacks callbacks()
    {
        TTagSaveCallbacks cb;
        cb.status = [this](const std::string& text) { events.push_back("status " + text); };
        cb.gaugeVisible = [this](bool visible) { events.push_back(visible ? "gauge shown" : "gauge hidden"); };
        cb.gauge = [this](int percent) { gauge.push_back(percent); };
        cb.vqfHeaderRead = [this](uint8_t channel) { events.push_back("channel " + std::to_string(channel)); };
        cb.fileSaved = [this](const TFileSaveResult& result) { results.push_back(result); };
        return cb;
    }

    test::TempDir dir;
    TTagSaveJob job;
    TTagSaveTally tally;
    std::vector<std::string> events;
    std::vector<int> gauge;
    std::vector<TFileSaveResult> results;
};

TEST_F(TagSaveTest, Mp3FieldsOfTheCheckedBoxesOnly)
{
    const std::string audio = Mp3Bytes(1000);
    WriteBytes(Path("bare.mp3"), audio);
    // The title field holds bytes behind its first NUL; year and genre are set.
    std::string tagged = Mp3Bytes(1000, Id3Texts{"Old", "Artist", "Album", "Comment"});
    tagged.replace(1000 - 128 + 3 + 4, 3, "xyz");
    WriteBytes(Path("tagged.MP3"), tagged);

    job.edits.artist = "New artist";
    job.edits.comment = "";
    Run({"bare.mp3", "tagged.MP3"});

    // The untagged file gains exactly the 128 bytes of a new tag.
    const std::string bare = ReadBytes(Path("bare.mp3"));
    ASSERT_EQ(bare.size(), audio.size() + 128);
    EXPECT_EQ(bare.substr(0, audio.size()), audio);
    // Its genre is none (255), never a genre nobody chose.
    EXPECT_EQ(bare.substr(audio.size()), "TAG" + Field30("") + Field30("New artist") + Field30("") +
                                             std::string(4, '\0') + Field30("") + std::string(1, '\xFF'));

    // The tagged file keeps every byte of its unchecked fields, year and genre.
    const std::string after = ReadBytes(Path("tagged.MP3"));
    ASSERT_EQ(after.size(), tagged.size());
    std::string expected = tagged;
    expected.replace(1000 - 128 + 33, 30, Field30("New artist"));
    expected.replace(1000 - 128 + 97, 30, Field30(""));
    EXPECT_EQ(after, expected);

    EXPECT_EQ(tally.saved, 2);
    EXPECT_FALSE(tally.NamesChanged);
    EXPECT_EQ(events, (std::vector<std::string>{"gauge shown", "gauge hidden", "status Finished."}));
}

TEST_F(TagSaveTest, LongTitleIsStoredAs30BytesAndTheNewNameCarriesThem)
{
    WriteBytes(Path("a.mp3"), Mp3Bytes(500, Id3Texts{"t", "Band", "", ""}));
    const std::string title40 = "0123456789abcdefghijABCDEFGHIJ-is-cut-of";
    job.edits.title = title40;
    job.rename.enabled = true;
    job.rename.withArtist = true;
    Run({"a.mp3"});

    const std::string renamed = Path("Band - " + title40.substr(0, 30) + ".mp3");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].rename.outcome, TRenameOutcome::Renamed);
    EXPECT_EQ(results[0].finalPath, renamed);
    EXPECT_EQ(results[0].proposal, "Band - " + title40.substr(0, 30) + ".mp3");
    EXPECT_FALSE(std::filesystem::exists(Path("a.mp3")));
    EXPECT_EQ(ReadBytes(renamed).substr(500 - 128 + 3, 30), title40.substr(0, 30));
    EXPECT_TRUE(tally.NamesChanged);
    EXPECT_EQ(tally.renamed, 1);
}

TEST_F(TagSaveTest, VqfChunksAreWrittenInPlaceOrThroughTheCopy)
{
    const VqfTexts texts{"Title", "Comment", "(c) me", "Author", std::string("stored.vqf"), std::nullopt};
    const std::string original = VqfBytes(texts, 70000);
    for (const char* name : {"same.vqf", "album.vqf", "nofile.vqf"})
        WriteBytes(Path(name), original);
    ::chmod(Path("album.vqf").c_str(), 0640);
    ASSERT_EQ(::chown(Path("album.vqf").c_str(), 4321, 4322), 0);
    const ino_t sameInode = StatOf(Path("same.vqf")).st_ino;

    // Same total length: title 5 -> 7, comment 7 -> 5, in place.
    job.edits.title = "Title 2";
    job.edits.comment = "Com 2";
    Run({"same.vqf"});
    VqfTexts same = texts;
    same.title = "Title 2";
    same.comment = "Com 2";
    EXPECT_EQ(ReadBytes(Path("same.vqf")), VqfBytes(same, 70000));
    EXPECT_EQ(StatOf(Path("same.vqf")).st_ino, sameInode);
    EXPECT_FALSE(results.back().throughCopy);
    EXPECT_TRUE(gauge.empty());

    // An empty album adds an 8-byte "ALBM" chunk, through the copy; mode,
    // owner and group stay.
    job.edits = {};
    job.edits.album = "";
    Run({"album.vqf"});
    VqfTexts album = texts;
    album.album = "";
    const std::string withAlbum = ReadBytes(Path("album.vqf"));
    EXPECT_EQ(withAlbum.size(), original.size() + 8);
    EXPECT_EQ(withAlbum, VqfBytes(album, 70000 + 8));
    EXPECT_TRUE(results.back().throughCopy);
    EXPECT_EQ(StatOf(Path("album.vqf")).st_mode & 0777, 0640u);
    EXPECT_EQ(StatOf(Path("album.vqf")).st_uid, 4321u);
    EXPECT_EQ(StatOf(Path("album.vqf")).st_gid, 4322u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"album.vqf", "nofile.vqf", "same.vqf"}));
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge.back(), 100);
    EXPECT_EQ(events[1], "channel 1");
    EXPECT_EQ(events[2], "status Writing " + Path("album.vqf"));

    // The "FILE" chunk dropped when permission is unchecked.
    job.edits = {};
    job.edits.fileChunk = TFileChunkEdit{false, "ignored"};
    Run({"nofile.vqf"});
    VqfTexts noFile = texts;
    noFile.file.reset();
    const std::string dropped = ReadBytes(Path("nofile.vqf"));
    EXPECT_EQ(dropped.size(), original.size() - 8 - std::string("stored.vqf").size());
    EXPECT_EQ(dropped.find("FILE"), std::string::npos);
    EXPECT_EQ(dropped, VqfBytes(noFile, dropped.size()));
}

TEST_F(TagSaveTest, VqfChannelIsWrittenAsTheRunLastShowedIt)
{
    // Channel bytes other than 0 and 1 mean nothing: such a file is written
    // with the channel the run showed last (here stereo, from the first file).
    std::string odd = VqfBytes(TitleAuthor("T", "A"));
    odd[27] = 2;
    WriteBytes(Path("1-stereo.vqf"), VqfBytes(TitleAuthor("T", "A")));
    WriteBytes(Path("2-odd.vqf"), odd);
    job.channel.stereo = false;
    Run({"1-stereo.vqf", "2-odd.vqf"});
    EXPECT_EQ(ReadBytes(Path("2-odd.vqf"))[27], 1);
    EXPECT_TRUE(tally.channel.stereo);
}

TEST_F(TagSaveTest, ThreeFilesGetTheEditsAndKeepTheirOtherFields)
{
    WriteBytes(Path("1.mp3"), Mp3Bytes(400, Id3Texts{"One", "A1", "B1", "C1"}));
    WriteBytes(Path("2.mp3"), Mp3Bytes(400, Id3Texts{"Two", "A2", "B2", "C2"}));
    WriteBytes(Path("3.vqf"), VqfBytes(VqfTexts{"Three", "C3", "(c)3", "A3", std::nullopt, std::string("B3")}));
    job.edits.album = "Shared";
    Run({"1.mp3", "2.mp3", "3.vqf"});
    EXPECT_EQ(ReadBytes(Path("1.mp3")).substr(400 - 128), Id3v1Block({"One", "A1", "Shared", "C1"}));
    EXPECT_EQ(ReadBytes(Path("2.mp3")).substr(400 - 128), Id3v1Block({"Two", "A2", "Shared", "C2"}));
    EXPECT_EQ(ReadBytes(Path("3.vqf")),
              VqfBytes(VqfTexts{"Three", "C3", "(c)3", "A3", std::nullopt, std::string("Shared")}));
}

struct RenameCase {
    const char* what;
    std::string title;  // raw Windows-1251 bytes
    std::string artist;
    bool withArtist;
    bool decode;
    std::string expected;  // the new name, "" for none
};

TEST_F(TagSaveTest, NewNamesAfterArtistAndTitle)
{
    const std::vector<RenameCase> cases = {
        {"title only", "Song", "Band", false, false, "Song.mp3"},
        {"artist and title", "Hey: You?", "AC/DC", true, false, "AC_DC - Hey_ You_.mp3"},
        {"empty texts with the artist: no rename", "", "", true, false, ""},
        {"empty title alone: no rename", "", "Band", false, false, ""},
        {"Cyrillic as UTF-8", "\xD9\xF3\xEA\xE0", "\xA8\xE6", true, false, "Ёж - Щука.mp3"},
        {"Cyrillic decoded", "\xD9\xF3\xEA\xE0", "\xC5\xE6", true, true, "Ezh - Shuka.mp3"},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir folder;
        const std::string path = folder / "OLD NAME.MP3";
        WriteBytes(path, Mp3Bytes(300, Id3Texts{c.title, c.artist, "", ""}));
        job.edits = {};
        job.rename = {true, c.withArtist, c.decode};
        TTagSaveTally run;
        job.paths = {path};
        RunTagSave(job, {}, run);
        const std::string now = c.expected.empty() ? path : folder / c.expected;
        EXPECT_TRUE(std::filesystem::exists(now));
        EXPECT_EQ(run.NamesChanged, !c.expected.empty());
        EXPECT_EQ(run.renamed, c.expected.empty() ? 0 : 1);
    }
}

TEST_F(TagSaveTest, ANameThatIsTakenIsNeverOverwritten)
{
    WriteBytes(Path("first.mp3"), Mp3Bytes(300));
    WriteBytes(Path("second.mp3"), Mp3Bytes(301));
    WriteBytes(Path("Same.mp3"), Mp3Bytes(300, Id3Texts{"Same", "", "", ""}));  // has the name already
    WriteBytes(Path("Other.mp3"), "a user's file");
    WriteBytes(Path("third.mp3"), Mp3Bytes(302));
    job.rename.enabled = true;
    job.edits.title = "Song";
    Run({"first.mp3", "second.mp3"});
    // Equal composed names: the first is renamed, the second keeps its name.
    EXPECT_EQ(ReadBytes(Path("Song.mp3")).size(), 300u + 128);
    EXPECT_EQ(ReadBytes(Path("second.mp3")).size(), 301u + 128);
    EXPECT_EQ(results[1].rename.outcome, TRenameOutcome::NameTaken);
    EXPECT_EQ(results[1].finalPath, Path("second.mp3"));
    EXPECT_EQ(tally.keptNames, 1);
    EXPECT_TRUE(tally.NamesChanged);
    EXPECT_EQ(events.back(), "status Finished. 1 file kept its old name: second.mp3 (the new name is taken).");

    job.edits.title = "Other";
    Run({"third.mp3"});
    EXPECT_EQ(ReadBytes(Path("Other.mp3")), "a user's file");
    EXPECT_TRUE(std::filesystem::exists(Path("third.mp3")));

    // A file that has the composed name counts as renamed.
    job.edits = {};
    Run({"Same.mp3"});
    EXPECT_EQ(results.back().rename.outcome, TRenameOutcome::AlreadyNamed);
    EXPECT_EQ(tally.renamed, 1);
    EXPECT_EQ(tally.keptNames, 0);
    EXPECT_EQ(events.back(), "status Finished.");
}

TEST_F(TagSaveTest, ANameTheFileSystemRefusesKeepsTheOldNameAndTheRunGoesOn)
{
    // A VQF title has no width limit: 300 bytes make a name longer than a
    // file name may be. A NUL byte would cut the name short: refused too.
    WriteBytes(Path("long.vqf"), VqfBytes(TitleAuthor(std::string(300, 'x'), "A")));
    WriteBytes(Path("nul.vqf"), VqfBytes(TitleAuthor(std::string("a\0b", 3), "A")));
    WriteBytes(Path("fine.vqf"), VqfBytes(TitleAuthor("Fine", "A")));
    job.rename.enabled = true;
    Run({"long.vqf", "nul.vqf", "fine.vqf"});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].rename.outcome, TRenameOutcome::NameNotMade);
    EXPECT_EQ(results[0].rename.error, kIoInvalidFilename);
    EXPECT_EQ(results[1].rename.outcome, TRenameOutcome::NameNotMade);
    EXPECT_TRUE(std::filesystem::exists(Path("long.vqf")));
    EXPECT_TRUE(std::filesystem::exists(Path("nul.vqf")));
    EXPECT_TRUE(std::filesystem::exists(Path("Fine.vqf")));
    EXPECT_EQ(tally.keptNames, 2);
    EXPECT_EQ(events.back(),
              "status Finished. 2 files kept their old names, the first: long.vqf (the new name cannot be made).");
    EXPECT_EQ(KeptNamesList(tally), (std::vector<std::string>{Path("long.vqf") + ": the new name cannot be made",
                                                              Path("nul.vqf") + ": the new name cannot be made"}));
}

TEST_F(TagSaveTest, ANameWithoutSongTextIsNeverGiven)
{
    // Untagged files would all be named " - .mp3" (or ".mp3" by the title
    // alone): the first would lose its real name, the others clash. They keep
    // their names and are counted as kept; one side of text is enough.
    struct Case {
        const char* what;
        bool withArtist;
        Id3Texts texts;  // title, artist, album, comment
        const char* after;  // the name after the save
        bool kept;
    };
    const Case cases[] = {
        {"untagged, with the artist", true, {"", "", "", ""}, "a.mp3", true},
        {"blank texts, with the artist", true, {"  ", " ", "", ""}, "a.mp3", true},
        {"untagged, title only", false, {"", "", "", ""}, "a.mp3", true},
        {"artist only, title only", false, {"", "Band", "", ""}, "a.mp3", true},
        {"artist only, with the artist", true, {"", "Band", "", ""}, "Band - .mp3", false},
        {"title only, with the artist", true, {"Song", "", "", ""}, " - Song.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        WriteBytes(Path("a.mp3"), Mp3Bytes(300, c.texts));
        job.rename.enabled = true;
        job.rename.withArtist = c.withArtist;
        Run({"a.mp3"});
        EXPECT_EQ(Names(), std::vector<std::string>{c.after});
        EXPECT_EQ(tally.keptNames, c.kept ? 1 : 0);
        EXPECT_EQ(tally.renamed, c.kept ? 0 : 1);
        EXPECT_EQ(tally.NamesChanged, !c.kept);
        if (c.kept) {
            EXPECT_EQ(results.back().rename.outcome, TRenameOutcome::NoSongText);
            EXPECT_EQ(events.back(), std::string("status Finished. 1 file kept its old name: a.mp3 (") +
                                         (c.withArtist ? "no artist or title" : "no title") + " to name it after).");
        }
        TChannelState channel;
        EXPECT_EQ(PlanTagSave(Path(c.after), job.edits, job.rename, channel).noSongText, c.kept);
    }

    // A VQF header without texts: the same.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
    WriteBytes(Path("b.vqf"), VqfBytes(TitleAuthor("", "")));
    job.rename.withArtist = true;
    Run({"b.vqf"});
    EXPECT_EQ(Names(), std::vector<std::string>{"b.vqf"});
    EXPECT_EQ(tally.keptNames, 1);
}

TEST_F(TagSaveTest, TrailingBlanksOfAnUnchangedVqfTitleStayInTheName)
{
    WriteBytes(Path("a.VQF"), VqfBytes(TitleAuthor("Blank  ", "A")));
    job.rename.enabled = true;
    Run({"a.VQF"});
    EXPECT_TRUE(std::filesystem::exists(Path("Blank  .vqf")));
}

TEST_F(TagSaveTest, AReadOnlyFileEndsTheRunAndIsLeftAsItWas)
{
    const std::string readOnly = Mp3Bytes(300, Id3Texts{"Locked", "", "", ""});
    WriteBytes(Path("1.mp3"), Mp3Bytes(300));
    WriteBytes(Path("2.mp3"), readOnly);
    WriteBytes(Path("3.mp3"), Mp3Bytes(300));
    WriteBytes(Path("4.vqf"), VqfBytes(TitleAuthor("T", "A")));
    ::chmod(Path("2.mp3").c_str(), 0444);
    job.edits.title = "New";
    job.rename.enabled = true;
    try {
        Run({"1.mp3", "2.mp3", "3.mp3"});
        FAIL() << "the run went on";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), kIoAccessDenied);
        EXPECT_STREQ(error.what(), "File access denied");
        EXPECT_EQ(error.path(), Path("2.mp3"));
    }
    EXPECT_EQ(ReadBytes(Path("New.mp3")).size(), 300u + 128);  // saved before it
    EXPECT_EQ(ReadBytes(Path("2.mp3")), readOnly);
    EXPECT_EQ(ReadBytes(Path("3.mp3")), Mp3Bytes(300));       // never touched
    EXPECT_TRUE(tally.NamesChanged);  // the list must be re-read all the same
    EXPECT_EQ(events, (std::vector<std::string>{"gauge shown"}));

    // A read-only VQF file neither, whichever way its header would be written.
    const std::string vqf = ReadBytes(Path("4.vqf"));
    ::chmod(Path("4.vqf").c_str(), 0444);
    for (const std::string& title : {std::string("U"), std::string("Longer")}) {
        job.edits.title = title;
        EXPECT_THROW(Run({"4.vqf"}), EInOutError);
        EXPECT_EQ(ReadBytes(Path("4.vqf")), vqf);
    }
}

TEST_F(TagSaveTest, ALinkOfAnotherUserIsNotWrittenThrough)
{
    const std::string target = Mp3Bytes(300);
    WriteBytes(Path("target.bin"), target);
    ASSERT_EQ(::symlink(Path("target.bin").c_str(), Path("link.mp3").c_str()), 0);
    ASSERT_EQ(::lchown(Path("link.mp3").c_str(), 4321, 4321), 0);
    job.edits.title = "x";
    EXPECT_THROW(Run({"link.mp3"}), EInOutError);
    EXPECT_EQ(ReadBytes(Path("target.bin")), target);
}

// A fifo named like a song (one put in a listed song's place, say) is
// refused at once by the display, the plan and the save: nothing waits for a
// writer that never comes.
TEST_F(TagSaveTest, AFifoNamedLikeASongFailsAtOnce)
{
    for (const char* name : {"f.mp3", "f.vqf"}) {
        SCOPED_TRACE(name);
        test::MakeFifo(Path(name));
        const test::FifoUnblocker guard(Path(name));
        TChannelState channel;
        job.edits.title = "x";
        const std::function<void()> actions[] = {
            [&] { ReadTagView(Path(name)); },
            [&] { PlanTagSave(Path(name), job.edits, job.rename, channel); },
            [&] { Run({name}); },
        };
        for (const auto& action : actions) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(test::IoErrorCode(action), kIoAccessDenied);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        }
    }
}

// Another user who may write the folder swaps sub for a link to a folder of
// theirs, again and again, while sub/song is saved: the save goes into the
// song of sub or fails, and the read-only file out there is never written,
// whoever runs the test (root could open it for writing).
TEST_F(TagSaveTest, AFolderSwappedForALinkNeverTakesTheSave)
{
    for (const char* name : {"song.mp3", "song.vqf"}) {
        SCOPED_TRACE(name);
        const bool vqf = std::string(name) == "song.vqf";
        const std::string song = vqf ? VqfBytes(TitleAuthor("T", "A"), 5000) : Mp3Bytes(3000);
        const std::string theirs = vqf ? VqfBytes(TitleAuthor("Theirs", "B"), 5000) : Mp3Bytes(3000, Id3Texts{"Theirs", "", "", ""});
        test::TempDir place;
        const std::string path = place / ("sub/" + std::string(name));
        const std::string outside = place / ("outside/" + std::string(name));
        WriteBytes(path, song);
        WriteBytes(outside, theirs);
        ASSERT_EQ(::chmod(outside.c_str(), 0444), 0);
        ASSERT_EQ(::symlink("outside", (place / "swap").c_str()), 0);
        if (::renameat2(AT_FDCWD, (place / "sub").c_str(), AT_FDCWD, (place / "swap").c_str(), RENAME_EXCHANGE) != 0)
            GTEST_SKIP() << "no RENAME_EXCHANGE here";

        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop)
                ::renameat2(AT_FDCWD, (place / "sub").c_str(), AT_FDCWD, (place / "swap").c_str(), RENAME_EXCHANGE);
        });
        int saved = 0;
        TChannelState channel;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
            TTagEdits edits;
            edits.title = i % 2 ? "Title" : "A longer title";  // a VQF goes through the copy
            try {
                SaveTagFile(path, edits, job.rename, channel, {});
                ++saved;
            } catch (const EInOutError&) {
            }
        }
        stop = true;
        swapper.join();
        EXPECT_TRUE(ReadBytes(outside) == theirs) << "the file outside was written";
        EXPECT_GT(saved, 0);
    }
}

TEST_F(TagSaveTest, AFileShorterThanATagEndsTheRun)
{
    WriteBytes(Path("short.mp3"), "tiny");
    job.edits.title = "x";
    try {
        Run({"short.mp3"});
        FAIL();
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), kIoReadBeyondEnd);
    }
    EXPECT_EQ(ReadBytes(Path("short.mp3")), "tiny");
}

// Written in place: the same file, its mode, owner and group (birth time with
// the inode); only the modification time moves.
TEST_F(TagSaveTest, AnMp3KeepsItsInodeModeAndOwner)
{
    WriteBytes(Path("a.mp3"), Mp3Bytes(300));
    ::chmod(Path("a.mp3").c_str(), 0604);
    ASSERT_EQ(::chown(Path("a.mp3").c_str(), 4321, 4321), 0);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("a.mp3").c_str(), times, 0), 0);
    const ino_t inode = StatOf(Path("a.mp3")).st_ino;
    job.edits.title = "T";
    job.rename.enabled = true;
    Run({"a.mp3"});
    const struct stat st = StatOf(Path("T.mp3"));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
    EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(TagSaveTest, FilesOfNeitherTypeAreLeftAlone)
{
    WriteBytes(Path("notes.txt"), "text");
    job.edits.title = "x";
    job.rename.enabled = true;
    Run({"notes.txt"});
    EXPECT_EQ(ReadBytes(Path("notes.txt")), "text");
    EXPECT_EQ(tally.saved, 0);
    EXPECT_FALSE(tally.NamesChanged);
}

TEST_F(TagSaveTest, ThePlanIsWhatTheSaveWritesAndWritesNothing)
{
    WriteBytes(Path("a.mp3"), Mp3Bytes(300, Id3Texts{"Old", "Band", "", ""}));
    WriteBytes(Path("b.vqf"), VqfBytes(TitleAuthor("Old", "Band")));
    const std::string mp3 = ReadBytes(Path("a.mp3"));
    const std::string vqf = ReadBytes(Path("b.vqf"));
    TTagEdits edits;
    edits.title = "New title";
    const TRenameRule rule{true, true, false};
    TChannelState channel;

    const TTagSavePlan mp3Plan = PlanTagSave(Path("a.mp3"), edits, rule, channel);
    EXPECT_TRUE(mp3Plan.tagFound);
    EXPECT_EQ(mp3Plan.renameTarget, Path("Band - New title.mp3"));
    const TTagSavePlan vqfPlan = PlanTagSave(Path("b.vqf"), edits, rule, channel);
    EXPECT_FALSE(vqfPlan.inPlace);
    EXPECT_EQ(vqfPlan.toWrite.Title, "New title");
    EXPECT_EQ(vqfPlan.renameTarget, Path("Band - New title.vqf"));
    EXPECT_TRUE(channel.stereo);
    EXPECT_EQ(ReadBytes(Path("a.mp3")), mp3);
    EXPECT_EQ(ReadBytes(Path("b.vqf")), vqf);

    job.edits = edits;
    job.rename = rule;
    Run({"a.mp3", "b.vqf"});
    EXPECT_EQ(ReadBytes(mp3Plan.renameTarget).substr(300 - 128),
              std::string(reinterpret_cast<const char*>(mp3Plan.tag.bytes.data()), 128));
    EXPECT_EQ(results[1].finalPath, vqfPlan.renameTarget);
}

// An independent reader from Debian takes the written bytes for a valid tag.
TEST_F(TagSaveTest, WrittenTagReadsBackWithMutagen)
{
    WriteBytes(Path("a.mp3"), Mp3Bytes(2000));
    job.edits.title = "Title \xD9\xF3\xEA\xE0";  // Windows-1251 bytes
    job.edits.artist = "Artist";
    job.edits.album = "Album";
    job.edits.comment = "Comment";
    Run({"a.mp3"});
    const std::string script =
        "import sys, mutagen.id3\n"
        "data = open(sys.argv[1], 'rb').read()[-128:]\n"
        "frames = mutagen.id3.ParseID3v1(data)\n"
        "t = lambda k: frames[k].text[0]\n"
        "print(t('TIT2').encode('latin-1').decode('cp1251'), t('TPE1'), t('TALB'), t('COMM'), sep='|')\n";
    WriteBytes(Path("read.py"), script);
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + Path("read.py") + "' '" + Path("a.mp3") + "' > '" +
                                Path("out.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "python3-mutagen missing?";
    EXPECT_EQ(ReadBytes(Path("out.txt")), "Title Щука|Artist|Album|Comment\n");
}

// A file with both tags gets each edited field in both: ID3v1 cut to 30
// bytes in the code page, ID3v2 whole and in Unicode; the other fields and
// frames stay. A file with a damaged ID3v2 tag is refused before either tag
// is written; asked for, a file without ID3v2 gets a 2.4 tag with its texts.
TEST_F(TagSaveTest, AnMp3IsNamedAfterTheTextsItShowsAfterTheSave)
{
    // An ID3v2 title longer than the 30 bytes of ID3v1, beside an ID3v1 tag
    // of other texts, and a file with the ID3v2 tag alone.
    const std::string title = "Мумий Тролль — Утекай, a title beyond thirty bytes";
    const std::string v2 = test::Tag(3, test::Frame(3, "TIT2", test::TextBody(1, test::Utf16Le(
                                                                    u"Мумий Тролль — Утекай, a title beyond thirty bytes"))),
                                     256);
    const std::string withV1 = v2 + Mp3Bytes(1000, Id3Texts{"V1 title", "V1 artist", "", ""});
    const std::string alone = v2 + Mp3Bytes(1000);
    const struct {
        const char* what;
        const std::string* file;
        TTagOrder order;
        std::optional<std::string> newTitle;
        std::string expected;
    } cases[] = {
        {"ID3v2 first: its whole title", &withV1, TTagOrder::Id3v2, std::nullopt, "Кино - " + title + ".mp3"},
        {"ID3v2 alone: never an empty title", &alone, TTagOrder::Id3v2, std::nullopt, "Кино - " + title + ".mp3"},
        {"the title edited: the text as typed, whole", &alone, TTagOrder::Id3v2,
         "Группа крови на рукаве, a title beyond thirty bytes", "Кино - Группа крови на рукаве, a title beyond thirty bytes.mp3"},
        {"ID3v1 first: the ID3v1 texts", &withV1, TTagOrder::Id3v1, std::nullopt, "Кино - V1 title.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir folder;
        const std::string path = folder / "old.mp3";
        WriteBytes(path, *c.file);
        job.edits = {};
        job.edits.artist = EncodeTagText("Кино", TCodePage::Cp1251);
        job.edits.unicode.artist = "Кино";
        if (c.newTitle) {
            job.edits.title = EncodeTagText(*c.newTitle, TCodePage::Cp1251);
            job.edits.unicode.title = *c.newTitle;
        }
        job.rename = {true, true, false, TCodePage::Cp1251, c.order};
        const TTagSavePlan plan = PlanTagSave(path, job.edits, job.rename, job.channel);
        EXPECT_EQ(plan.renameTarget, folder / c.expected);
        TTagSaveTally run;
        job.paths = {path};
        RunTagSave(job, {}, run);
        EXPECT_TRUE(std::filesystem::exists(folder / c.expected));
        EXPECT_EQ(run.renamed, 1);
    }
}

TEST_F(TagSaveTest, Mp3EditsGoIntoEveryTagTheFileHas)
{
    const std::string audio = Mp3Bytes(1000, Id3Texts{"Old", "Artist", "Album", "Comment"});
    const std::string frames = "TIT2\0\0\0\x04\0\0\0Old"s + "PRIV\0\0\0\x03\0\0x\0y"s;
    const std::string v23 = "ID3\x03\0\0\0\0\0"s + static_cast<char>(frames.size() + 100) + frames +
                            std::string(100, '\0');
    WriteBytes(Path("both.mp3"), v23 + audio);
    WriteBytes(Path("v1.mp3"), audio);
    const std::string longTitle = "Мумий Тролль - Владивосток 2000 (live)";
    job.edits.title = EncodeTagText(longTitle, TCodePage::Cp1251);
    job.edits.unicode.title = longTitle;
    job.edits.track = 4;
    job.rename.codePage = TCodePage::Cp1251;
    Run({"both.mp3", "v1.mp3"});

    const std::string both = ReadBytes(Path("both.mp3"));
    ASSERT_EQ(both.size(), v23.size() + audio.size());  // the padding had room
    const std::string script =
        "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
        "print(t.version[1], t['TIT2'].text[0], t['TRCK'].text[0], t.getall('PRIV')[0].data, sep='|')\n";
    WriteBytes(Path("read.py"), script);
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + Path("read.py") + "' '" +
                                Path("both.mp3") + "' > '" + Path("out.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("out.txt")), "3|" + longTitle + "|4|b'y'\n");
    std::string v1 = test::Id3v1Block(Id3Texts{EncodeTagText(longTitle, TCodePage::Cp1251).substr(0, 30), "Artist",
                                               "Album", "Comment"});
    v1[125] = '\0';
    v1[126] = 4;
    v1[127] = audio.back();
    EXPECT_EQ(both.substr(both.size() - 128), v1);
    // No ID3v2 tag is made unless asked for.
    EXPECT_EQ(ReadBytes(Path("v1.mp3")).substr(0, audio.size() - 128), audio.substr(0, audio.size() - 128));

    // Asked for: the texts of ID3v1 and the edits, whole.
    job.edits = TTagEdits{};
    job.edits.addId3v2 = true;
    job.edits.unicode.artist = "DJ Грув";
    job.edits.artist = EncodeTagText("DJ Грув", TCodePage::Cp1251);
    Run({"v1.mp3"});
    const std::string add = "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import sys\nfrom mutagen.id3 import ID3\n"
                            "t = ID3(sys.argv[1])\nprint(t.version[1], t['TIT2'].text[0], t['TPE1'].text[0], "
                            "t['TALB'].text[0], t['TRCK'].text[0], sep='|')\" '" +
                            Path("v1.mp3") + "' > '" + Path("out.txt") + "'";
    ASSERT_EQ(std::system(add.c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("out.txt")),
              "4|" + DecodeTagText(EncodeTagText(longTitle, TCodePage::Cp1251).substr(0, 30), TCodePage::Cp1251) +
                  "|DJ Грув|Album|4\n");

    // A damaged ID3v2 tag: nothing is written at all.
    const std::string damaged = "ID3\x03\0\0\0\0\0\x20"s + "TIT2\0\0\x10\0\0\0Old"s + std::string(18, '\0') + audio;
    WriteBytes(Path("damaged.mp3"), damaged);
    job.edits = TTagEdits{};
    job.edits.title = "New";
    EXPECT_EQ(test::IoErrorCode([&] { Run({"damaged.mp3"}); }), kIoReadBeyondEnd);
    EXPECT_EQ(ReadBytes(Path("damaged.mp3")), damaged);
}

} // namespace
} // namespace pellucon
