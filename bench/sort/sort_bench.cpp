// Sorting 100,000 song records: sortf on the list file against the same comb
// sort (same comparisons, same exchanges) on an in-memory vector, in one run.
// The two final orders must be identical byte for byte. At the end it prints
// both times, their ratio and the memory figures.

#include "songlist/ListFile.h"
#include "songlist/Sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using pellucon::TListFile;
using pellucon::TSongField;
using pellucon::TSongRecord;

constexpr int32_t kSongs = 100000;

const std::array<const char*, 24> kSyllables = {"ka", "ro", "mi", "sun", "del", "var", "to", "ne",
                                                "zo", "bel", "tra", "gon", "li", "mar", "que", "do",
                                                "ein", "sha", "pol", "ux", "fen", "ri", "sta", "vo"};
const std::array<const char*, 12> kGenres = {"Rock", "Pop", "Jazz", "Blues", "Classical", "Electronic",
                                             "Folk", "Metal", "Punk", "Reggae", "Soul", "Soundtracks"};

// Builds a repeatable made-up word: the seed modulo 24 picks a syllable, then a multiply-and-add
// step, wrapping at 32 bits, gives the next seed. Word(0, 2, true) takes syllable 0, "ka", moves
// the seed to 12345, takes 12345 % 24 = 9, "bel", and returns "Kabel".
std::string Word(uint32_t seed, int syllables, bool capital)
{
    std::string w;
    for (int s = 0; s < syllables; ++s) {
        w += kSyllables[seed % kSyllables.size()];
        seed = seed * 2654435761u + 12345u;
    }
    // The arithmetic needs a lower-case ASCII first letter, which each syllable has, and at least
    // one syllable, since it writes w[0].
    if (capital)
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
}

// Song k: ten tracks per album, four albums per artist, artists spread over
// genres, as a collection kept in Genre/Artist/Year - Album/ folders.
TSongRecord MakeSong(int32_t k)
{
    // Integer division groups neighbouring numbers: song 57 is track 8 of album 5, which belongs
    // to artist 1. The names below are seeded from these numbers alone, so songs of one album
    // share folder, artist and album texts and the sort meets many equal fields.
    const auto album = static_cast<uint32_t>(k / 10);
    const auto artistId = album / 4;
    const int track = k % 10 + 1;
    const std::string artist = Word(artistId * 7919u, 2, true) + " " + Word(artistId * 104729u + 1, 3, true);
    const std::string albumName = Word(album * 31u + 5, 2, true) + " " + Word(album * 17u + 3, 2, false);
    const std::string title = Word(static_cast<uint32_t>(k) * 2246822519u, 2, true) + " " +
                              Word(static_cast<uint32_t>(k) * 3266489917u, 3, false);
    const std::string folder = "/home/user/Music/" + std::string(kGenres[artistId % kGenres.size()]) + "/" +
                               artist + "/" + std::to_string(1970 + album % 50) + " - " + albumName + "/";
    // Track runs from 1 to 10, so the text is five characters and a terminator, as in "08 - ".
    char number[8];
    std::snprintf(number, sizeof number, "%02d - ", track);
    const bool vqf = k % 13 == 0;
    const std::string file = folder + number + title + (vqf ? ".vqf" : ".mp3");

    TSongRecord r;
    r.SetText(TSongField::Folder, folder);
    r.SetText(TSongField::Author, artist);
    r.SetText(TSongField::Album, albumName);
    r.SetText(TSongField::Title, title);
    r.SetText(TSongField::FileName, file);
    r.SetText(TSongField::Stream, file);
    r.SetText(TSongField::Comment, "ripped");
    r.SetText(TSongField::SongType, vqf ? "VQF" : "MP3");
    r.SetText(TSongField::TimeBps, "[03:45,128kbit/s]");
    // The size is different for each song, from 3000000 to 3099999.
    r.SetFileSize(3000000 + k);
    return r;
}

// The order in which the walk met the songs: random.
const std::vector<int32_t>& WalkOrder()
{
    // Shuffled once with a fixed seed and then shared, so both sorts start from the same
    // permutation in each iteration. Without that, equal keys could end in different orders and
    // the final comparison in main would fail.
    static const std::vector<int32_t> order = [] {
        std::vector<int32_t> o(kSongs);
        std::iota(o.begin(), o.end(), 0);
        std::shuffle(o.begin(), o.end(), std::mt19937(20240601));
        return o;
    }();
    return order;
}

// The same comb sort as sortf, on memory: same gaps, same comparisons, same
// exchanges; no gauge.
void CombSortInMemory(std::vector<TSongRecord>& a)
{
    const auto n = static_cast<int32_t>(a.size());
    int32_t gap = n;
    bool exchanged;
    do {
        // The gap shrinks by 1.3 each pass, 100000 to 76923 to 59171, and is held at 1 because 1 *
        // 10 / 13 is 0. The 64-bit product keeps a large gap from overflowing. An empty vector
        // also gets gap 1, compares nothing and stops after one pass.
        gap = std::max<int32_t>(static_cast<int32_t>(int64_t{gap} * 10 / 13), 1);
        exchanged = false;
        for (int32_t i = 0; i + gap < n; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const auto other = static_cast<std::size_t>(i + gap);
            // Only a strictly greater record moves; exchanging equal ones would keep setting the
            // flag and the gap-1 passes would never end.
            if (pellucon::SongRecordGreater(a[at], a[other])) {
                std::swap(a[at], a[other]);
                exchanged = true;
            }
        }
    } while (gap != 1 || exchanged);
}

// Reads one figure in kB from the process's status file, or -1 if the field is absent. The colon
// check demands the whole field name, and stol skips the blanks before the number and stops at the
// unit.
long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t len = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::stol(line.substr(len + 1));
    }
    return -1;
}

// Totals the two benchmarks add to and main divides by the run counts, so the ratio rests on these
// clocks and not on the library's own timing.
double fileSeconds = 0, memorySeconds = 0;
int fileRuns = 0, memoryRuns = 0;
std::optional<TListFile> lastFileResult;
std::vector<TSongRecord> lastMemoryResult;
long fileSortHwmKb = 0, fileSortAnonKb = 0, fileSortFileKb = 0;

void BM_SortListFile(benchmark::State& state)
{
    volatile int gaugeValue = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Lets go of the previous iteration's list before the next is built, so the two do not add
        // up in the memory figures.
        lastFileResult.reset();
        TListFile list = TListFile::CreatePrivate();
        for (int32_t k : WalkOrder())
            list.Append(MakeSong(k));
        // Done while timing is paused, so its cost stays out of the sort's time.
        list.Flush();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        pellucon::sortf(list, list.Count(), [&](int percent) { gaugeValue = percent; });
        fileSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++fileRuns;

        state.PauseTiming();
        // VmHWM is a peak over the process's whole life, while the Rss fields are current values,
        // so they are read while the sorted list is still held.
        fileSortHwmKb = StatusKb("VmHWM");
        fileSortAnonKb = StatusKb("RssAnon");
        // Linux counts resident pages of shared memory and tmpfs files under RssShmem, not
        // RssFile, hence the sum.
        fileSortFileKb = StatusKb("RssFile") + StatusKb("RssShmem");
        lastFileResult.emplace(std::move(list));
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(gaugeValue);
}

void BM_SortInMemory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TSongRecord> records;
        records.reserve(kSongs);
        for (int32_t k : WalkOrder())
            records.push_back(MakeSong(k));
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        CombSortInMemory(records);
        memorySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++memoryRuns;
        benchmark::DoNotOptimize(records.data());

        state.PauseTiming();
        // The previous result lives until this assignment, so from the second iteration two full
        // vectors exist at once, which the peak printed at the end includes.
        lastMemoryResult = std::move(records);
        state.ResumeTiming();
    }
}

// The file sort runs first, so that its peak memory is measured before the
// in-memory vectors exist.
BENCHMARK(BM_SortListFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Exit status: 0 when the target is met or only one side ran, 1 for a bad argument or differing
// results, 2 when the orders agree but the file sort takes over three times as long.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fileRuns == 0 || memoryRuns == 0 || !lastFileResult)
        return 0;  // a filter ran only one side

    // Same final order, byte for byte (equal keys included: same exchanges).
    TSongRecord r;
    if (lastFileResult->Count() != static_cast<int32_t>(lastMemoryResult.size()))
        return std::fprintf(stderr, "different record counts\n"), 1;
    for (int32_t i = 0; i < lastFileResult->Count(); ++i) {
        lastFileResult->Read(i, r);
        if (r.bytes != lastMemoryResult[static_cast<std::size_t>(i)].bytes)
            return std::fprintf(stderr, "orders differ at record %d\n", i), 1;
    }
    const double file = fileSeconds / fileRuns, memory = memorySeconds / memoryRuns;
    std::printf("songs: %d\n", kSongs);
    std::printf("file sort:      %.1f ms (mean of %d)\n", file * 1000, fileRuns);
    std::printf("in-memory sort: %.1f ms (mean of %d)\n", memory * 1000, memoryRuns);
    std::printf("ratio file / in-memory: %.2f (target: at most 3)\n", file / memory);
    std::printf("final order: identical\n");
    std::printf("after the file sort: peak RSS %ld KiB, of it anonymous %ld KiB, list file pages %ld KiB\n",
                fileSortHwmKb, fileSortAnonKb, fileSortFileKb);
    std::printf("at the end (with the in-memory vectors): peak RSS %ld KiB\n", StatusKb("VmHWM"));
    return file / memory <= 3.0 ? 0 : 2;
}
