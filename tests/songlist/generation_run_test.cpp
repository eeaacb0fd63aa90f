// Whole generation runs over small trees: the exact bytes of songs.htm,
// songs.bbs and the .vql files, the status texts and gauge, the run state,
// the walk order of an unsorted list, and the failures.

#include "songlist/GenerationRun.h"

#include "platform/FolderListing.h"
#include "platform/FolderLock.h"
#include "platform/IoError.h"
#include "songlist/SongFiles.h"
#include "support/ScopedTmpDir.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <set>
#include <memory>
#include <sstream>
#include <thread>

namespace pellucon {
namespace {

namespace fs = std::filesystem;

// Row "<td>" number "|" stream "|" title "|" time "|" / type "|" filename "|" size "</td>";
// header "<th>" author "</th>".
TListTemplates SimpleTemplates()
{
    TListTemplates t;
    t.song = {"<td>", "|", "|", "|", "|", "|", "|", "</td>"};
    t.schoice = {"number", "stream", "title", "time/bps", "type", "filename", "filesize"};
    t.title = {"<th>", "</th>", "", "", "", "", "", ""};
    t.tchoice = {"author", "none", "none", "none", "none", "none", "none"};
    return t;
}

class GenerationRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteBytes(tree / "a.vqf",
                         test::VqfBytes({"Alpha", "", "", "Band", std::nullopt, std::nullopt, 80}, 2400000));
        test::WriteSparse(tree / "b.mp3", 4000000,
                          {{0, "\xFF\xFB\x90"}, {4000000 - 128, test::Id3v1Block({"Zed <b>&", "Band", "Live", ""})}});
        test::WriteBytes(tree / "sub/c.mp3", test::Mp3Bytes(1000));
        test::WriteBytes(tree / "sub/notes.txt", "not a song");

        state.ScanMP3 = true;
        state.ScanVQF = true;
        state.OutputDir = out.path() + "/";
        options.ScanFolder = tree.path();
        options.templates = SimpleTemplates();
        callbacks.status = [this](const std::string& text) { events.push_back("status " + text); };
        callbacks.gaugeVisible = [this](bool on) { events.push_back(on ? "gauge shown" : "gauge hidden"); };
        callbacks.gauge = [this](int) {
            if (events.back() != "gauge")
                events.push_back("gauge");
        };
    }

    void TearDown() override
    {
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "the list file was left behind";
    }

    std::string root() const { return tree.path() + "/"; }

    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out.path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir tmp;
    test::TempDir tree;
    test::TempDir out;
    TRunState state;
    TRunOptions options;
    TRunCallbacks callbacks;
    std::vector<std::string> events;

private:
    test::ScopedTmpDir tmpDir_{tmp.path()};  // the list file goes to tmp
};

TEST_F(GenerationRunTest, SortedHtmlList)
{
    RunGeneration(state, options, callbacks);

    const std::string r = root();
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"),
              "<meta charset=\"utf-8\">\r\n"
              "<body>\r\n"
              "<table width=\"100%\">\r\n"
              "<tr><th>Band</th></tr>\r\n"
              "<tr><td>1|a.vql|Alpha|[04:00,80kbit/s]|\r\n"
              "VQF|" + r + "a.vqf|2400000</td></tr>\r\n"
              "<tr><td>2|" + r + "b.mp3|Zed &lt;b&gt;&amp;|[04:10,128kbit/s]|\r\n"
              "MP3|" + r + "b.mp3|4000000</td></tr>\r\n"
              "<tr><th>Unknown artist</th></tr>\r\n"
              "<tr><td>3|" + r + "sub/c.mp3|c|[00:00,128kbit/s]|\r\n"
              "MP3|" + r + "sub/c.mp3|1000</td></tr>\r\n"
              "</table>\r\n"
              "</body>\r\n");
    EXPECT_EQ(test::ReadBytes(out / "a.vql"), r + "a.vqf");
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a.vql", "songs.htm"}));

    // Status texts: after every entry that is not walked, the path of the
    // last candidate met (empty before the first), then sorting, done.
    std::vector<std::string> expected = {"status Working..."};
    std::vector<std::string> walkOrder;
    std::string statusPath;
    for (const TListedEntry& e : ListFolder(tree.path())) {
        if (e.name != "sub") {
            walkOrder.push_back(statusPath = r + e.name);
            expected.push_back("status " + statusPath);
            continue;
        }
        for (const TListedEntry& s : ListFolder(r + "sub")) {
            if (s.name == "c.mp3")
                walkOrder.push_back(statusPath = r + "sub/c.mp3");
            expected.push_back("status " + statusPath);
        }
    }
    expected.insert(expected.end(), {"status Sorting... ", "gauge shown", "gauge", "gauge hidden",
                                     "status Finished. 3 songs in " + out.path() + "/songs.htm"});
    EXPECT_EQ(events, expected);

    EXPECT_EQ(state.SongTotal, 3);
    EXPECT_EQ(state.SongCount, 3);
    EXPECT_EQ(state.LastAuthor, "Unknown artist");
    EXPECT_EQ(state.StatusPath, walkOrder.back());
    EXPECT_FALSE(state.TextList);
}

TEST_F(GenerationRunTest, UnsortedListKeepsTheWalkOrder)
{
    options.sort = false;
    options.headers = false;
    RunGeneration(state, options, callbacks);

    // The second line of each song: type|filename|size.
    std::vector<std::string> listed;
    std::istringstream html(test::ReadBytes(out / "songs.htm"));
    for (std::string line; std::getline(html, line);) {
        if (line.rfind("MP3|", 0) == 0 || line.rfind("VQF|", 0) == 0)
            listed.push_back(line.substr(4, line.rfind('|') - 4));
    }
    std::vector<std::string> walkOrder;
    for (const TListedEntry& e : ListFolder(tree.path()))
        walkOrder.push_back(root() + (e.name == "sub" ? "sub/c.mp3" : e.name));
    EXPECT_EQ(listed, walkOrder);
    EXPECT_EQ(std::count(events.begin(), events.end(), "gauge shown"), 0);
    EXPECT_EQ(test::ReadBytes(out / "songs.htm").find("<th>"), std::string::npos);
}

std::string Repeat(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// The six lines that open an author's group, the author padded to 37.
std::string Banner(std::string author)
{
    author.resize(37, ' ');
    return "\r\n" + Repeat(19, '\xCD') + '\xD1' + Repeat(39, '\xCD') + '\xD1' + Repeat(19, '\xCD') + "\r\n" +
           "  " + Repeat(4, '\xB0') + Repeat(4, '\xB1') + Repeat(4, '\xB2') + Repeat(4, '\xDB') + " \xB3 " +
           author + " \xB3 " + Repeat(4, '\xDB') + Repeat(4, '\xB2') + Repeat(4, '\xB1') + Repeat(4, '\xB0') +
           "\r\n" + Repeat(19, '\xC4') + '\xC1' + Repeat(39, '\xC4') + '\xC1' + Repeat(19, '\xC4') + "\r\n" +
           "File Name       Size   Description of song                      Properties\r\n" +
           Repeat(79, '\xCD') + "\r\n";
}

TEST_F(GenerationRunTest, TextListWithComposedAuthors)
{
    options.format = TListFormat::Text;
    options.fullname = true;
    RunGeneration(state, options, callbacks);

    EXPECT_EQ(test::ReadBytes(out / "songs.bbs"),
              Banner("Band") +
              "a.vqf         2400000  Alpha                                   [04:00,80kbit/s]\r\n" +
              Banner("Band [Live]") +
              "b.mp3         4000000  Zed <b>&                               [04:10,128kbit/s]\r\n" +
              Banner("Unknown artist") +
              "c.mp3            1000                                         [00:00,128kbit/s]\r\n");
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"songs.bbs"});  // no link files
    EXPECT_TRUE(state.TextList);
    EXPECT_TRUE(state.ComposeAuthor);
}

// Names made to attack the page's reader: a VQF song named like a script
// link, a folder whose name is no UTF-8. The page is UTF-8 and its links are
// plain relative or absolute paths.
TEST_F(GenerationRunTest, HostileNamesGiveASafePage)
{
    const std::string script = "javascript:alert(document.cookie)";
    test::WriteBytes(tree / (script + ".vqf"),
                     test::VqfBytes({"Evil", "", "", "X", std::nullopt, std::nullopt, 80}, 1000));
    test::WriteBytes(tree / "\xE0\xE1/d.mp3", test::Mp3Bytes(1000));
    RunGeneration(state, options, callbacks);
    const std::string page = test::ReadBytes(out / "songs.htm");
    EXPECT_TRUE(IsValidUtf8(page));
    EXPECT_NE(page.find("|./" + script + ".vql|Evil|"), std::string::npos) << page;
    EXPECT_EQ(page.find("|" + script), std::string::npos);
    EXPECT_NE(page.find("|" + root() + "%E0%E1/d.mp3|"), std::string::npos) << page;
    EXPECT_EQ(test::ReadBytes(out / (script + ".vql")), root() + script + ".vqf");
}

// Two VQF songs of one name in different folders: two link files, each
// naming its own song, and each row links its own.
TEST_F(GenerationRunTest, SameNamedVqfSongsGetTheirOwnLinkFiles)
{
    const std::string vqf = test::VqfBytes({"Twin", "", "", "Band", std::nullopt, std::nullopt, 80}, 1000);
    test::WriteBytes(tree / "x/a.vqf", vqf);
    options.sort = true;
    RunGeneration(state, options, callbacks);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"a (2).vql", "a.vql", "songs.htm"}));
    const std::string first = test::ReadBytes(out / "a.vql"), second = test::ReadBytes(out / "a (2).vql");
    EXPECT_EQ(std::set<std::string>({first, second}), std::set<std::string>({root() + "a.vqf", root() + "x/a.vqf"}));
    // Sorted by folder: the song in the scan folder comes first.
    const std::string page = test::ReadBytes(out / "songs.htm");
    const std::string own = first == root() + "a.vqf" ? "a.vql" : "a (2).vql";
    const std::string other = own == "a.vql" ? "a (2).vql" : "a.vql";
    EXPECT_NE(page.find("|" + own + "|Alpha|[04:00,80kbit/s]|\r\nVQF|" + root() + "a.vqf|"), std::string::npos) << page;
    EXPECT_NE(page.find("|" + other + "|Twin|[00:00,80kbit/s]|\r\nVQF|" + root() + "x/a.vqf|"), std::string::npos)
        << page;
}

// A song path longer than a record field (255 bytes) reaches the lists whole:
// the links name the file, the link file names the song, the text list shows
// the file's own name.
TEST_F(GenerationRunTest, LongPathsReachTheListsWhole)
{
    const std::string folder = root() + std::string(150, 'p') + "/" + std::string(150, 'q') + "/";
    test::WriteBytes(folder + "e.mp3", test::Mp3Bytes(1000));
    test::WriteBytes(folder + "f.vqf", test::VqfBytes({"Far", "", "", "Z", std::nullopt, std::nullopt, 80}, 1000));
    ASSERT_GT((folder + "e.mp3").size(), 300u);
    RunGeneration(state, options, callbacks);
    const std::string page = test::ReadBytes(out / "songs.htm");
    EXPECT_NE(page.find("|" + folder + "e.mp3|e|[00:00,128kbit/s]|\r\nMP3|" + folder + "e.mp3|1000<"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("|f.vql|Far|[00:00,80kbit/s]|\r\nVQF|" + folder + "f.vqf|1000<"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(out / "f.vql"), folder + "f.vqf");

    options.format = TListFormat::Text;
    RunGeneration(state, options, callbacks);
    const std::string text = test::ReadBytes(out / "songs.bbs");
    const std::string columns = std::string(9, ' ') + "   1000  ";  // the name padded to 14, the size
    EXPECT_NE(text.find("\r\ne.mp3" + columns), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nf.vqf" + columns), std::string::npos);
}

TEST_F(GenerationRunTest, NoFormatChosenWritesNoList)
{
    options.format = TListFormat::None;
    RunGeneration(state, options, callbacks);
    EXPECT_TRUE(fs::is_empty(out.path()));  // no list, and no link files either
    EXPECT_EQ(state.SongTotal, 3);
    EXPECT_TRUE(state.TextList);
    EXPECT_NE(std::find(events.begin(), events.end(), "status Sorting... "), events.end());
    EXPECT_EQ(events.back(), "status Finished. 3 songs, no list written.");
}

TEST_F(GenerationRunTest, PhasesAreReportedAsEachStepBegins)
{
    struct Case {
        bool sort;
        TListFormat format;
        std::vector<std::string> phases;
    };
    const std::vector<Case> cases = {
        {true, TListFormat::Html, {"walk", "sort", "write"}},
        {false, TListFormat::Text, {"walk", "write"}},
        {true, TListFormat::None, {"walk", "sort"}},
    };
    for (const Case& c : cases) {
        events.clear();
        callbacks.phase = [this](TRunPhase phase) {
            events.push_back(phase == TRunPhase::Walk ? "walk" : phase == TRunPhase::Sort ? "sort" : "write");
        };
        options.sort = c.sort;
        options.format = c.format;
        RunGeneration(state, options, callbacks);
        std::vector<std::string> phases;
        std::copy_if(events.begin(), events.end(), std::back_inserter(phases),
                     [](const std::string& e) { return e == "walk" || e == "sort" || e == "write"; });
        EXPECT_EQ(phases, c.phases);
        // Each phase begins before what it reports: the walk before the first
        // path, the sort before its gauge, the write after the sort's end.
        EXPECT_EQ(events.at(1), "walk");
        const auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e); };
        if (c.sort) {
            EXPECT_LT(at("sort"), at("gauge shown"));
        }
        if (c.sort && c.format != TListFormat::None) {
            EXPECT_GT(at("write"), at("gauge hidden"));
        }
    }
}

TEST_F(GenerationRunTest, TreeWithoutSongs)
{
    options.ScanFolder = (tree / "sub") + "/";
    fs::remove(tree / "sub/c.mp3");
    state.LastAuthor = "from the last run";
    RunGeneration(state, options, callbacks);
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"),
              "<meta charset=\"utf-8\">\r\n<body>\r\n<table width=\"100%\">\r\n</table>\r\n</body>\r\n");
    EXPECT_EQ(state.SongTotal, 0);
    EXPECT_EQ(state.LastAuthor, "");
    EXPECT_EQ(events.back(), "status Finished. 0 songs in " + out.path() + "/songs.htm");
}

TEST_F(GenerationRunTest, FailuresStopTheRunAndNameTheFile)
{
    // A VQF file cut short inside its header.
    std::string cut = test::VqfBytes({std::string(50, 't'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(60);
    test::WriteBytes(tree / "sub/cut.vqf", cut);
    try {
        RunGeneration(state, options, callbacks);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        EXPECT_EQ(e.path(), root() + "sub/cut.vqf");
    }
    EXPECT_FALSE(fs::exists(out / "songs.htm"));
    fs::remove(tree / "sub/cut.vqf");

    // An output folder that is not there.
    state.OutputDir = out / "missing/";
    options.format = TListFormat::Text;
    try {
        RunGeneration(state, options, callbacks);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), out / "missing/songs.bbs");
    }

    // A scan folder that is not there.
    options.ScanFolder = tree / "nothing";
    EXPECT_THROW(RunGeneration(state, options, callbacks), EInOutError);
}

TEST_F(GenerationRunTest, SkippedSongsAreReportedAndOutputFailuresStillStop)
{
    std::string cut = test::VqfBytes({std::string(50, 't'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(60);
    test::WriteBytes(tree / "sub/cut.vqf", cut);
    std::vector<std::string> skipped;
    callbacks.songSkipped = [&](const std::string& path, const EInOutError& error) {
        skipped.push_back(path + ": " + error.what());
    };
    options.format = TListFormat::Text;
    RunGeneration(state, options, callbacks);
    EXPECT_EQ(skipped, std::vector<std::string>{root() + "sub/cut.vqf: Read beyond end of file"});
    EXPECT_EQ(state.SongTotal, 3);  // the skipped song is not counted
    EXPECT_TRUE(fs::exists(out / "songs.bbs"));

    // A ".vql" file that cannot be written is the run's own failure: it stops.
    fs::remove(tree / "sub/cut.vqf");
    skipped.clear();
    state.OutputDir = out / "missing/";
    options.format = TListFormat::Html;
    EXPECT_THROW(RunGeneration(state, options, callbacks), EInOutError);
    EXPECT_TRUE(skipped.empty());
}

// While another holds the output folder, the run walks and sorts, and waits
// to write; a run that writes no list never waits.
TEST_F(GenerationRunTest, WritingWaitsForTheOutputFolder)
{
    std::vector<std::string> busy;
    callbacks.outputBusy = [&](const std::string& folder) {
        busy.push_back(folder);
        events.push_back("busy");
    };
    callbacks.phase = [&](TRunPhase phase) { events.push_back("phase " + std::to_string(static_cast<int>(phase))); };
    auto lock = std::make_unique<TFolderLock>(out.path(), [] {});

    options.format = TListFormat::None;
    RunGeneration(state, options, callbacks);
    EXPECT_TRUE(busy.empty());

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.reset();
    });
    events.clear();
    options.format = TListFormat::Html;
    const auto started = std::chrono::steady_clock::now();
    RunGeneration(state, options, callbacks);
    const auto waited = std::chrono::steady_clock::now() - started;
    release.join();
    EXPECT_EQ(busy, std::vector<std::string>{state.OutputDir});
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    // The walk came before the wait, the list after it.
    auto at = [&](const std::string& event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
    EXPECT_LT(at("phase 0"), at("busy"));
    EXPECT_LT(at("busy"), at("phase 2"));
    EXPECT_LT(at("phase 2"), static_cast<std::ptrdiff_t>(events.size()));
    EXPECT_TRUE(fs::exists(out / "songs.htm"));
    EXPECT_TRUE(fs::exists(out / "a.vql"));
}

// The closing text names the list written, by the name rule: a folder whose
// bytes are no UTF-8 is read in the run's code page, control bytes escaped.
TEST(RunFinishedText, CountAndListFile)
{
    struct Case {
        TListFormat format;
        int32_t songs;
        std::string outputDir;
        std::string text;
    };
    const Case cases[] = {
        {TListFormat::Html, 3, "/o/", "Finished. 3 songs in /o/songs.htm"},
        {TListFormat::Text, 1, "/o/", "Finished. 1 song in /o/songs.bbs"},
        {TListFormat::Html, 0, "/o/", "Finished. 0 songs in /o/songs.htm"},
        {TListFormat::None, 2, "/o/", "Finished. 2 songs, no list written."},
        {TListFormat::Html, 2, "/\xCF\xF0/", "Finished. 2 songs in /\xD0\x9F\xD1\x80/songs.htm"},
    };
    for (const Case& c : cases) {
        TRunState state;
        state.SongTotal = c.songs;
        state.OutputDir = c.outputDir;
        TRunOptions options;
        options.format = c.format;
        options.codePage = TCodePage::Cp1251;
        EXPECT_EQ(RunFinishedText(state, options), c.text);
    }
    TRunState state;
    state.OutputDir = "/o\x1B[2J/";
    EXPECT_EQ(RunFinishedText(state, TRunOptions{}).find('\x1B'), std::string::npos);
}

} // namespace
} // namespace pellucon
