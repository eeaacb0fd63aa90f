// Runs that read ahead on several threads write byte for byte what the
// serial run writes, with the same callbacks in the same order, and stop at
// the same failing file with nothing written behind it.

#include "songlist/GenerationRun.h"

#include "platform/IoError.h"
#include "songlist/ReadAheadPool.h"
#include "songlist/SongFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    std::map<std::string, std::string> files;  // the output folder, name -> bytes
    std::vector<std::string> events;           // callbacks in their order
    int32_t songTotal = 0;
    int32_t songCount = 0;
    int errorCode = 0;
    std::string errorPath;
};

RunResult RunOver(const std::string& tree, TListFormat format, bool sort, int jobs, bool keepGoing = false)
{
    test::TempDir out;
    TRunState state;
    state.ScanMP3 = true;
    state.ScanVQF = true;
    state.OutputDir = out.path() + "/";
    TRunOptions options;
    options.ScanFolder = tree;
    options.templates.song = {"<tr>", "|", "|", "|", "|", "|", "|", "</tr>"};
    options.templates.schoice = {"number", "stream", "title", "time/bps", "author", "filename", "filesize"};
    options.templates.title = {"<th>", "</th>", "", "", "", "", "", ""};
    options.templates.tchoice = {"author", "none", "none", "none", "none", "none", "none"};
    options.format = format;
    options.sort = sort;
    options.fullname = true;
    options.jobs = jobs;

    RunResult result;
    TRunCallbacks callbacks;
    // Each run writes into its own folder: the closing text names it as OUT/.
    callbacks.status = [&](std::string text) {
        if (const std::size_t at = text.find(state.OutputDir); at != std::string::npos)
            text.replace(at, state.OutputDir.size(), "OUT/");
        result.events.push_back(std::move(text));
    };
    callbacks.fileExamined = [&] { result.events.push_back("examined " + std::to_string(state.SongCount)); };
    callbacks.folderSkipped = [&](const std::string& folder, const EInOutError& error) {
        result.events.push_back("skipped " + folder + " " + error.what());
    };
    callbacks.gaugeVisible = [&](bool visible) { result.events.push_back(visible ? "gauge on" : "gauge off"); };
    if (keepGoing) {
        callbacks.songSkipped = [&](const std::string& path, const EInOutError& error) {
            result.events.push_back("song skipped " + path + " " + error.what());
        };
    }
    try {
        RunGeneration(state, options, callbacks);
    } catch (const EInOutError& error) {
        result.errorCode = error.code();
        result.errorPath = error.path();
    }
    result.songTotal = state.SongTotal;
    result.songCount = state.SongCount;
    for (const auto& entry : fs::directory_iterator(out.path()))
        result.files[entry.path().filename()] = test::ReadBytes(entry.path());
    return result;
}

// Song files of every kind the walk meets, chosen by a seeded generator.
class TreeMaker {
public:
    explicit TreeMaker(unsigned seed) : rng_(seed) {}

    void Song(const std::string& path)
    {
        const int n = counter_++;
        const std::string title = "Title " + std::to_string(n % 97);
        const std::string artist = "Artist " + std::to_string(n % 13);
        switch (Pick(9)) {
        case 0:  // a plain MP3 with a tag
            test::WriteBytes(path + ".mp3", test::Mp3Bytes(Pick(5000) + 200, test::Id3Texts{title, artist, "Album", "c"}));
            break;
        case 1:  // no tag, another rate
            test::WriteBytes(path + ".mp3", test::Mp3Bytes(Pick(9000) + 128, std::nullopt, "\xFF\xF3\xA0\x44"));
            break;
        case 2:  // behind an ID3v2 tag larger than the head
            test::WriteBytes(path + ".mp3", test::Id3v2Mp3Bytes(9000, 5000, test::Id3Texts{title, "", "", ""},
                                                                "\xFF\xFB\x90\x64"));
            break;
        case 3:  // RIFF
            test::WriteBytes(path + ".MP3", test::RiffMp3Bytes(3000, test::Id3Texts{title, artist, "", ""},
                                                               "\xFF\xFD\x90\x64"));
            break;
        case 4: {  // VBR: a Xing header with frames and bytes
            std::string bytes = test::Mp3Bytes(6000, test::Id3Texts{title, artist, "", ""}, "\xFF\xFB\x50\x64");
            bytes.replace(36, 16, "Xing" + test::BigEndian32(3) + test::BigEndian32(1000) + test::BigEndian32(418000));
            test::WriteBytes(path + ".mp3", bytes);
            break;
        }
        case 5:  // refused: too short, or no header word
            test::WriteBytes(path + ".mp3", Pick(2) ? std::string(100, '\xFF') : std::string(500, 'x'));
            break;
        case 6:  // no song at all
            test::WriteBytes(path + ".txt", "notes");
            break;
        default: {  // VQF, with and without album, of different rates
            test::VqfTexts t{title, "comment", "(c)", artist, std::nullopt, std::nullopt,
                             static_cast<unsigned char>(48 + 16 * Pick(4))};
            if (Pick(2))
                t.album = "Album " + std::to_string(n % 5);
            test::WriteBytes(path + ".vqf", test::VqfBytes(t, Pick(20000)));
            break;
        }
        }
    }

    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

private:
    std::mt19937 rng_;
    int counter_ = 0;
};

enum class Shape { Deep, Wide, EmptyFolders, Mixed, FailingVqf, FailingMp3 };

void MakeTree(Shape shape, const std::string& root)
{
    TreeMaker make(static_cast<unsigned>(shape) + 7);
    fs::create_directories(root);
    switch (shape) {
    case Shape::Deep: {
        std::string folder = root;
        for (int depth = 0; depth < 60; ++depth) {
            for (int i = 0; i < 3; ++i)
                make.Song(folder + "/s" + std::to_string(i));
            folder += "/level" + std::to_string(depth);
        }
        fs::create_directories(folder);
        break;
    }
    case Shape::Wide:
        for (int i = 0; i < 1500; ++i)
            make.Song(root + "/song " + std::to_string(i));
        break;
    case Shape::EmptyFolders:
        for (int i = 0; i < 300; ++i) {
            fs::create_directories(root + "/empty" + std::to_string(i) + (i % 3 ? "" : "/inner"));
            if (i % 10 == 0)
                make.Song(root + "/empty" + std::to_string(i) + "/only");
        }
        make.Song(root + "/.hidden/h");
        fs::create_directory_symlink("empty0", root + "/link.mp3");
        ::mkfifo((root + "/fifo.mp3").c_str(), 0644);
        break;
    case Shape::Mixed:
    case Shape::FailingVqf:
    case Shape::FailingMp3:
        for (int a = 0; a < 12; ++a) {
            for (int b = 0; b < 1 + static_cast<int>(make.Pick(6)); ++b) {
                const std::string folder = root + "/A" + std::to_string(a) + "/B" + std::to_string(b);
                fs::create_directories(folder);
                for (int i = 0, n = static_cast<int>(make.Pick(40)); i < n; ++i)
                    make.Song(folder + "/t" + std::to_string(i));
            }
            make.Song(root + "/A" + std::to_string(a) + "/loose");
        }
        // A tree deeper than the longest path: walked all the same.
        test::MakeTooDeepFolders(root + "/A6", test::Mp3Bytes(300));
        if (shape == Shape::FailingVqf)  // a chunk length past the end
            test::WriteBytes(root + "/A6/B0/broken.vqf", test::VqfBytes({"T", "", "", "A", std::nullopt, std::nullopt, 80}).substr(0, 60));
        if (shape == Shape::FailingMp3)  // accepted, then an ID3v2 size past the end
            test::WriteBytes(root + "/A6/B0/broken.mp3", std::string("ID3\x04\0\0\x7F\x7F\x7F\x7F", 10) + std::string(300, '\0'));
        break;
    }
}

std::string ShapeName(Shape shape)
{
    static const char* const names[] = {"Deep", "Wide", "EmptyFolders", "Mixed", "FailingVqf", "FailingMp3"};
    return names[static_cast<int>(shape)];
}

// Runs started in its lifetime read every batch through io_uring (where
// the system has it) or never.
class ScopedRingReads {
public:
    explicit ScopedRingReads(bool ring) { ::setenv("PELLUCON_IO_URING", ring ? "on" : "off", 1); }
    ~ScopedRingReads() { ::unsetenv("PELLUCON_IO_URING"); }
    ScopedRingReads(const ScopedRingReads&) = delete;
    ScopedRingReads& operator=(const ScopedRingReads&) = delete;
};

class ReadAheadTest : public ::testing::TestWithParam<Shape> {};

TEST_P(ReadAheadTest, ParallelRunsWriteWhatTheSerialRunWrites)
{
    test::TempDir dir;
    const std::string tree = dir / "tree";
    MakeTree(GetParam(), tree);
    const bool failing = GetParam() == Shape::FailingVqf || GetParam() == Shape::FailingMp3;
    for (const TListFormat format : {TListFormat::Html, TListFormat::Text}) {
        for (const bool sort : {false, true}) {
            const RunResult serial = RunOver(tree, format, sort, 1);
            if (failing) {
                EXPECT_EQ(serial.errorCode, kIoReadBeyondEnd);
                EXPECT_NE(serial.errorPath.find("/A6/B0/broken."), std::string::npos) << serial.errorPath;
                EXPECT_EQ(serial.files.count(format == TListFormat::Html ? "songs.htm" : "songs.bbs"), 0u);
            } else {
                EXPECT_EQ(serial.errorCode, 0) << serial.errorPath;
                EXPECT_EQ(serial.files.count(format == TListFormat::Html ? "songs.htm" : "songs.bbs"), 1u);
                if (format == TListFormat::Text) {
                    EXPECT_EQ(serial.files.size(), 1u);  // no link files for the text list
                }
            }
            // The batches read through io_uring where the system has it,
            // and the plain way when it is turned off (as where it is not).
            for (const bool ring : {true, false}) {
                const ScopedRingReads reads(ring);
                for (const int jobs : {2, 8}) {
                    SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)) + " sort " +
                                 std::to_string(sort) + " jobs " + std::to_string(jobs) + " ring " +
                                 std::to_string(ring));
                    const RunResult parallel = RunOver(tree, format, sort, jobs);
                    EXPECT_EQ(parallel.errorCode, serial.errorCode);
                    EXPECT_EQ(parallel.errorPath, serial.errorPath);
                    EXPECT_EQ(parallel.songTotal, serial.songTotal);
                    EXPECT_EQ(parallel.songCount, serial.songCount);
                    EXPECT_EQ(parallel.events, serial.events);
                    EXPECT_TRUE(parallel.files == serial.files);
                    EXPECT_EQ(parallel.files.size(), serial.files.size());
                }
            }
        }
    }
    if (failing) {
        // Skipping the failing song instead: the same list whatever the threads.
        const RunResult skipping = RunOver(tree, TListFormat::Html, true, 1, true);
        EXPECT_EQ(skipping.errorCode, 0);
        EXPECT_EQ(skipping.files.count("songs.htm"), 1u);
        for (const bool ring : {true, false}) {
            const ScopedRingReads reads(ring);
            for (const int jobs : {2, 8}) {
                const RunResult parallel = RunOver(tree, TListFormat::Html, true, jobs, true);
                EXPECT_EQ(parallel.events, skipping.events);
                EXPECT_TRUE(parallel.files == skipping.files);
            }
        }
        // Songs stand behind the failing file, so the runs above did stop short.
        const RunResult stopped = RunOver(tree, TListFormat::Html, false, 1);
        fs::remove(fs::path(stopped.errorPath));
        const RunResult whole = RunOver(tree, TListFormat::Html, false, 1);
        EXPECT_EQ(whole.errorCode, 0);
        EXPECT_GT(whole.files.size(), stopped.files.size() + 1);
    }
    test::RemoveTree(tree);
}

INSTANTIATE_TEST_SUITE_P(Trees, ReadAheadTest,
                         ::testing::Values(Shape::Deep, Shape::Wide, Shape::EmptyFolders, Shape::Mixed,
                                           Shape::FailingVqf, Shape::FailingMp3),
                         [](const ::testing::TestParamInfo<Shape>& shape) { return ShapeName(shape.param); });

// Results come in the order the jobs were queued, whichever thread ran them
// and however long each took; a pool dropped with jobs queued ends cleanly.
TEST(ReadAheadPool, ResultsInQueueOrder)
{
    std::atomic<int> ran{0};
    {
        TReadAheadPool pool(4);
        for (int i = 0; i < 500; ++i) {
            pool.Submit([i, &ran] {
                std::vector<TSongProbe> probes(static_cast<std::size_t>(i % 3));
                for (TSongProbe& probe : probes)
                    probe.Size = i;
                if (i % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
                return probes;
            });
        }
        for (int i = 0; i < 400; ++i) {
            const std::vector<TSongProbe> probes = pool.TakeNext();
            ASSERT_EQ(probes.size(), static_cast<std::size_t>(i % 3));
            for (const TSongProbe& probe : probes)
                ASSERT_EQ(probe.Size, i);
        }
        EXPECT_EQ(pool.Pending(), 100u);
    }
    EXPECT_GE(ran.load(), 400);
    EXPECT_LE(ran.load(), 500);
}

} // namespace
} // namespace pellucon
