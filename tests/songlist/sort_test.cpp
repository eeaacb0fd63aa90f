/*
 * Checks sortf, which orders the records of a list file by passes of shrinking gap, together with
 * its comparison SongRecordGreater and its gauge SortProgress. Test keys become records through
 * Make, go into a private list file through ListOf, are sorted there, and come back through
 * Contents as one line of text per record. Besides the order, the tests watch two side effects:
 * the percentages handed to the callback and the number of records written back. Appending does
 * not add to that number, so after ListOf it counts the writes of the sort alone.
 */
#include "songlist/Sort.h"

#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace pellucon {
namespace {

// The four texts that decide the order, declared in the order in which they decide.
struct Key {
    std::string folder, author, title, type;
};

// The tag travels in the file size, which Describe leaves out. Records with equal keys can thus
// still be told apart without changing how they compare as text.
TSongRecord Make(const Key& k, int tag = 0)
{
    TSongRecord r;
    r.SetText(TSongField::Folder, k.folder);
    r.SetText(TSongField::Author, k.author);
    r.SetText(TSongField::Title, k.title);
    r.SetText(TSongField::SongType, k.type);
    r.SetFileSize(tag);
    return r;
}

// Joins the key fields in comparison order. The bars keep empty fields visible: a record with only
// a folder reads "C/A/|||".
std::string Describe(const TSongRecord& r)
{
    return std::string(r.Text(TSongField::Folder)) + "|" + std::string(r.Text(TSongField::Author)) +
           "|" + std::string(r.Text(TSongField::Title)) + "|" +
           std::string(r.Text(TSongField::SongType));
}

TListFile ListOf(const std::vector<TSongRecord>& records)
{
    TListFile list = TListFile::CreatePrivate();
    for (const TSongRecord& r : records)
        list.Append(r);
    return list;
}

std::vector<std::string> Contents(TListFile& list)
{
    std::vector<std::string> out;
    TSongRecord r;
    for (int32_t i = 0; i < list.Count(); ++i) {
        list.Read(i, r);
        out.push_back(Describe(r));
    }
    return out;
}

// The callback gets one value per comparison, so the length of the result also tells how many
// comparisons were made.
std::vector<int> SortRecordingGauge(TListFile& list)
{
    std::vector<int> gauge;
    sortf(list, list.Count(), [&](int percent) { gauge.push_back(percent); });
    return gauge;
}

TEST(Sort, OrdersByFolderAuthorTitleTypeAsBytes)
{
    // Expected order. Folders: "/" (0x2F) is below every letter and digit, so a
    // folder comes before its sub-folders AND before a sibling that extends its
    // name ("C/A/" < "C/A/B/" < "C/AB/" < "C/B/"); "-" (0x2D) and the blank are
    // below "/" ("C/A B/" < "C/A-/" < "C/A/"); capitals before small letters.
    // Within a folder: author, then title, then type (MP3 before VQF); a
    // prefix is smaller; UTF-8 letters (lead byte >= 0xC3) after ASCII.
    const std::vector<Key> sorted = {
        {"C/A B/", "x", "x", "MP3"},
        {"C/A-/", "x", "x", "MP3"},
        {"C/A/", "", "Zeta", "MP3"},
        {"C/A/", "Rock", "Song", "MP3"},
        {"C/A/", "Rock", "Song", "VQF"},
        {"C/A/", "Rock", "Song 2", "MP3"},
        {"C/A/", "Rock", "song", "MP3"},
        {"C/A/", "Zed", "A", "VQF"},
        {"C/A/", "abba", "A", "MP3"},
        {"C/A/", "rock", "A", "MP3"},
        {"C/A/", "\xC3\x89mile", "A", "MP3"},
        {"C/A/B/", "Band", "A", "MP3"},
        {"C/AB/", "Band", "A", "MP3"},
        {"C/B/", "Band", "A", "MP3"},
        {"C/a/", "Band", "A", "MP3"},
    };
    std::vector<std::string> expected;
    for (const Key& k : sorted)
        expected.push_back(Describe(Make(k)));

    // Several shuffles of the same keys must end in one order, so the result cannot depend on
    // where a record started. No two keys are equal, which makes the expected order unique.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<TSongRecord> records;
        for (const Key& k : sorted)
            records.push_back(Make(k));
        std::shuffle(records.begin(), records.end(), std::mt19937(seed));
        TListFile list = ListOf(records);
        sortf(list, list.Count(), nullptr);
        EXPECT_EQ(Contents(list), expected) << "seed " << seed;
    }
}

TEST(Sort, GreaterIsStrictAndComparesWholeFields)
{
    const TSongRecord a = Make({"C/A/", "Band", "Song", "MP3"});
    EXPECT_FALSE(SongRecordGreater(a, a));  // equal records are never exchanged
    const std::vector<std::tuple<Key, Key>> greater = {
        {{"C/B/", "A", "A", "MP3"}, {"C/A/", "Z", "Z", "VQF"}},  // folder decides first
        {{"C/A/", "B", "A", "MP3"}, {"C/A/", "A", "Z", "VQF"}},
        {{"C/A/", "A", "B", "MP3"}, {"C/A/", "A", "A", "VQF"}},
        {{"C/A/", "A", "A", "VQF"}, {"C/A/", "A", "A", "MP3"}},
        {{"C/A/", "AB", "A", "MP3"}, {"C/A/", "A", "A", "MP3"}},  // prefix is smaller
        {{"C/A/", "\xE0", "A", "MP3"}, {"C/A/", "\x7F", "A", "MP3"}},  // unsigned bytes
    };
    // Each pair is tried both ways round: a relation that held in both directions would make the
    // sort exchange the same two records again and again.
    for (const auto& [big, small] : greater) {
        EXPECT_TRUE(SongRecordGreater(Make(big), Make(small))) << big.author << " / " << small.author;
        EXPECT_FALSE(SongRecordGreater(Make(small), Make(big)));
    }
}

TEST(Sort, NoRecordOrOneRecordIsNeitherTouchedNorGauged)
{
    for (int n : {0, 1}) {
        std::vector<TSongRecord> records(static_cast<std::size_t>(n), Make({"C/B/", "B", "B", "MP3"}));
        TListFile list = ListOf(records);
        EXPECT_TRUE(SortRecordingGauge(list).empty()) << n;
        EXPECT_EQ(list.RecordsWritten(), 0u);
    }
}

// With two records the first gap is 2 * 10 / 13 = 1, so a pass is a single comparison and gives a
// single gauge value. An exchange writes both records and calls for another pass; a pass without
// one ends the sort.
TEST(Sort, TwoRecordsExchangeOnceAndAreConfirmedByASecondPass)
{
    TListFile swapped = ListOf({Make({"C/B/", "", "", ""}), Make({"C/A/", "", "", ""})});
    EXPECT_EQ(SortRecordingGauge(swapped), (std::vector<int>{0, 0}));
    EXPECT_EQ(swapped.RecordsWritten(), 2u);
    EXPECT_EQ(Contents(swapped), (std::vector<std::string>{"C/A/|||", "C/B/|||"}));

    TListFile inOrder = ListOf({Make({"C/A/", "", "", ""}), Make({"C/B/", "", "", ""})});
    EXPECT_EQ(SortRecordingGauge(inOrder), (std::vector<int>{0}));
    EXPECT_EQ(inOrder.RecordsWritten(), 0u);
}

// A pass with gap g compares n - g pairs, so ten records give 3, 5, 7, 8 and 9 values. Each pass
// begins at the percentage where the one before ended, which is why 29, 57, 71 and 86 appear twice
// in a row.
TEST(Sort, TenRecordsShowTheGaugeOfEachGapPass)
{
    // Gaps 7, 5, 3, 2, 1 with g0 = 7; each value rounded half to even
    // (the gap-1 pass's second value is exactly 87.5 and shows 88).
    const std::vector<int> gap7 = {0, 14, 29};
    const std::vector<int> gap5 = {29, 36, 43, 50, 57};
    const std::vector<int> gap3 = {57, 60, 62, 64, 67, 69, 71};
    const std::vector<int> gap2 = {71, 73, 76, 78, 80, 82, 84, 86};
    const std::vector<int> gap1 = {86, 88, 89, 91, 93, 95, 96, 98, 100};
    std::vector<int> fixedPasses;
    for (const auto* pass : {&gap7, &gap5, &gap3, &gap2})
        fixedPasses.insert(fixedPasses.end(), pass->begin(), pass->end());

    std::vector<TSongRecord> records;
    for (int n = 0; n < 10; ++n)
        records.push_back(Make({"C/" + std::to_string(n) + "/", "", "", ""}));

    {  // in order: one gap-1 pass, and nothing written at all
        TListFile list = ListOf(records);
        std::vector<int> expected = fixedPasses;
        expected.insert(expected.end(), gap1.begin(), gap1.end());
        EXPECT_EQ(SortRecordingGauge(list), expected);
        EXPECT_EQ(list.RecordsWritten(), 0u);
    }
    {  // reversed: the same fixed passes, then gap-1 passes until one exchanges nothing
        std::vector<TSongRecord> reversed(records.rbegin(), records.rend());
        TListFile list = ListOf(reversed);
        const std::vector<int> gauge = SortRecordingGauge(list);
        // Must hold before the iterators below step over the fixed passes, or they would run past
        // the end of the gauge.
        ASSERT_GT(gauge.size(), fixedPasses.size());
        const auto fixed = static_cast<std::ptrdiff_t>(fixedPasses.size());
        const auto pass = static_cast<std::ptrdiff_t>(gap1.size());
        EXPECT_EQ(std::vector<int>(gauge.begin(), gauge.begin() + fixed), fixedPasses);
        const std::size_t rest = gauge.size() - fixedPasses.size();
        // The loop below steps by whole passes and stops only on hitting the end exactly, so a
        // leftover part of a pass has to abort the test here.
        ASSERT_EQ(rest % gap1.size(), 0u);
        for (auto at = gauge.begin() + fixed; at != gauge.end(); at += pass)
            EXPECT_EQ(std::vector<int>(at, at + pass), gap1);
        EXPECT_GT(list.RecordsWritten(), 0u);
        std::vector<std::string> expected;
        for (const TSongRecord& r : records)
            expected.push_back(Describe(r));
        EXPECT_EQ(Contents(list), expected);
    }
}

// The value is 100 * ((g0 - gap) + (gap - next) * i / (n - gap - 1)) / g0, where next is gap * 10
// / 13 in whole numbers. For n 11, g0 8, gap 8 and i 1, next is 6, which gives 100 * (0 + 2 * 1 /
// 2) / 8 = 12.5, shown as 12. With n 2 and gap 1 the divisor n - gap - 1 is zero, and the value
// stays at the start of the pass.
TEST(Sort, ProgressRoundsExactHalvesToEvenAndSpansZeroToHundred)
{
    struct Case {
        int32_t n, g0, gap, i;
        int percent;
    };
    const Case cases[] = {
        {11, 8, 8, 1, 12},   // 12.5
        {8, 6, 3, 3, 62},    // 62.5
        {14, 10, 1, 3, 92},  // 92.5
        {10, 7, 1, 1, 88},   // 87.5
        {10, 7, 5, 3, 50},   // exactly 50
        {2, 1, 1, 0, 0},     // one comparison per pass: no range to climb
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortProgress(c.n, c.g0, c.gap, c.i), c.percent) << c.n << " " << c.gap << " " << c.i;
    // The first pass starts at 0, a gap-1 pass climbs to 100.
    for (int32_t n : {3, 13, 100, 100000}) {
        // The first gap in whole numbers: 3 records give 2, 13 give 10. The last comparison of a
        // gap-1 pass has index n - 2, as it pairs records n - 2 and n - 1.
        const int32_t g0 = n * 10 / 13;
        EXPECT_EQ(SortProgress(n, g0, g0, 0), 0) << n;
        EXPECT_EQ(SortProgress(n, g0, 1, n - 2), 100) << n;
    }
}

TEST(Sort, SortedListOfManyIsNotWritten)
{
    std::vector<TSongRecord> records;
    for (int n = 0; n < 2000; ++n) {
        char title[8];
        // The leading zeros make byte order agree with number order; without them "10" would sort
        // before "2". Five digits and the closing null fit the eight bytes.
        std::snprintf(title, sizeof title, "%05d", n);
        records.push_back(Make({"M/", "Band", title, "MP3"}));
    }
    TListFile list = ListOf(records);
    sortf(list, list.Count(), [](int) {});
    EXPECT_EQ(list.RecordsWritten(), 0u);
}

TEST(Sort, RandomListsEndInTheOrderOfTheSameKey)
{
    // Small alphabets, so that ties, prefixes and equal keys are common.
    const std::vector<std::string> folders = {"M/", "M/a/", "M/a/b/", "M/ab/", "M/A/", "N/"};
    const std::vector<std::string> names = {"", "a", "ab", "B", "b", "\xD0\x96", "a b"};
    const std::vector<std::string> types = {"MP3", "VQF"};
    for (unsigned seed : {7u, 8u, 9u, 10u}) {
        std::mt19937 rng(seed);
        const int count = 50 + static_cast<int>(rng() % 700);
        std::vector<TSongRecord> records;
        // The braces of the key fix the order of the four draws from left to right, so a seed
        // gives the same list with every compiler. The running number n becomes the tag that is
        // checked at the end.
        for (int n = 0; n < count; ++n)
            records.push_back(Make({folders[rng() % folders.size()], names[rng() % names.size()],
                                    names[rng() % names.size()], types[rng() % types.size()]},
                                   n));
        TListFile list = ListOf(records);
        sortf(list, list.Count(), nullptr);

        std::vector<TSongRecord> sorted(static_cast<std::size_t>(list.Count()));
        for (int32_t i = 0; i < list.Count(); ++i)
            list.Read(i, sorted[static_cast<std::size_t>(i)]);
        // Order: no record is greater than its successor, and the keys are
        // those of std::sort by the same relation.
        std::vector<TSongRecord> reference = records;
        // The arguments are swapped to turn "greater" into the "less" that std::sort expects.
        // Neither sort promises to keep equal keys in their old order, so the comparison below
        // uses the key texts and not the sizes.
        std::sort(reference.begin(), reference.end(),
                  [](const TSongRecord& a, const TSongRecord& b) { return SongRecordGreater(b, a); });
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(Describe(sorted[i]), Describe(reference[i])) << "seed " << seed << " at " << i;
        // The same records, each exactly once (the size field numbers them).
        std::vector<int32_t> sizes;
        for (const TSongRecord& r : sorted)
            sizes.push_back(r.FileSize());
        // Once sorted, the sizes must read 0, 1, 2 and so on. A record lost to a doubled one, as
        // in 0, 1, 1, fails at the first number that does not match its place.
        std::sort(sizes.begin(), sizes.end());
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(sizes[static_cast<std::size_t>(n)], n);
    }
}

// The count given to sortf is taken at its word. With 3 the first gap is 30 / 13 = 2, so the very
// first comparison needs record 2, while the file ends after record 1.
TEST(Sort, MoreSongsThanTheFileHoldsIsReadBeyondEnd)
{
    TListFile list = ListOf({Make({"B/", "", "", ""}), Make({"A/", "", "", ""})});
    EXPECT_THROW(sortf(list, 3, nullptr), EInOutError);
}

} // namespace
} // namespace pellucon
