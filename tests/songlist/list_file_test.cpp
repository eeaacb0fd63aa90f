#include "songlist/ListFile.h"

#include "platform/IoError.h"
#include "songlist/Sort.h"
#include "support/ScopedTmpDir.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pellucon {
namespace {

using test::ScopedTmpDir;

TSongRecord Numbered(int n)
{
    TSongRecord r;
    r.SetText(TSongField::Title, "song " + std::to_string(n));
    r.SetText(TSongField::TimeBps, "[00:01,128kbit/s]");
    r.SetFileSize(n);
    // The spare bits of the long-path flags travel too.
    r.bytes[TSongRecord::kLongFlagsOffset] = static_cast<unsigned char>(n << 3);
    return r;
}

bool IsEmptyFolder(const std::string& dir)
{
    return std::filesystem::is_empty(dir);
}

TEST(ListFile, LeavesNoNameBehindInTheTemporaryFolder)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir.path());
    {
        TListFile list = TListFile::CreatePrivate();
        EXPECT_EQ(list.path().rfind(dir.path() + "/pellucon-list-", 0), 0u) << list.path();
        list.Append(Numbered(1));
        list.Flush();
        EXPECT_TRUE(IsEmptyFolder(dir.path()));
    }
    EXPECT_TRUE(IsEmptyFolder(dir.path()));
}

TEST(ListFile, KeepsRecordsByIndexAcrossBlocksAndLaterAppends)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir.path());
    TListFile list = TListFile::CreatePrivate();
    EXPECT_EQ(list.Count(), 0);
    constexpr int kFirst = 1300;  // more than one block of appended records
    for (int n = 0; n < kFirst; ++n)
        list.Append(Numbered(n));
    EXPECT_EQ(list.Count(), kFirst);

    TSongRecord r;
    for (int n : {0, 511, 512, 1023, 1024, kFirst - 1}) {
        list.Read(n, r);
        EXPECT_EQ(r.bytes, Numbered(n).bytes) << n;
    }
    // Appending after indexed access grows the file and keeps what was there.
    list.Write(5, Numbered(9999));
    list.Append(Numbered(kFirst));
    list.Read(kFirst, r);
    EXPECT_EQ(r.bytes, Numbered(kFirst).bytes);
    list.Read(5, r);
    EXPECT_EQ(r.bytes, Numbered(9999).bytes);
    EXPECT_EQ(list.Count(), kFirst + 1);

    list.Exchange(0, kFirst);
    list.Read(0, r);
    EXPECT_EQ(r.bytes, Numbered(kFirst).bytes);
    list.Read(kFirst, r);
    EXPECT_EQ(r.bytes, Numbered(0).bytes);
    EXPECT_EQ(list.View(kFirst).Text(TSongField::Title), "song 0");
    EXPECT_EQ(list.View(kFirst).FileSize(), 0);
    EXPECT_EQ(list.View(kFirst - 1).FileSize(), kFirst - 1);
    EXPECT_EQ(list.RecordsWritten(), 3u);

    TListFile moved = std::move(list);
    moved.Read(1, r);
    EXPECT_EQ(r.bytes, Numbered(1).bytes);
}

TEST(ListFile, IndexOutsideTheListIsReadBeyondEnd)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir.path());
    TListFile list = TListFile::CreatePrivate();
    TSongRecord r;
    for (int index : {0, -1}) {
        try {
            list.Read(index, r);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        }
    }
    list.Append(Numbered(0));
    EXPECT_THROW(list.Read(1, r), EInOutError);
    EXPECT_THROW(list.Write(2, r), EInOutError);
    EXPECT_THROW(list.Exchange(0, 1), EInOutError);
}

TEST(ListFile, MissingTemporaryFolderIsFileNotFound)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir / "missing");
    try {
        TListFile::CreatePrivate();
        ADD_FAILURE() << "created in a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path().rfind(dir / "missing/", 0), 0u) << e.path();
    }
}

// Paths longer than their fields are kept whole: read back, written by
// index, compared whole by the sort.
TEST(ListFile, LongPathsAreKeptWhole)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir.path());
    const std::string deep = "/" + std::string(260, 'd') + "/";
    auto song = [&](const std::string& folderEnd, const std::string& name) {
        TSongRecord r;
        r.SetText(TSongField::Folder, deep + folderEnd);
        r.SetText(TSongField::FileName, deep + folderEnd + name);
        r.SetText(TSongField::Stream, deep + folderEnd + name);
        r.SetText(TSongField::Title, name);
        return r;
    };
    TListFile list = TListFile::CreatePrivate();
    list.Append(song("b/", "1.mp3"));
    list.Append(Numbered(7));
    list.Append(song("a/", "2.mp3"));
    EXPECT_TRUE(IsEmptyFolder(dir.path()));

    TSongRecord r;
    list.Read(0, r);
    EXPECT_TRUE(r.IsLong(TSongField::Folder));
    EXPECT_EQ(r.Text(TSongField::FileName), (deep + "b/1.mp3").substr(0, TSongRecord::kLongStart));
    EXPECT_EQ(r.WholeText(TSongField::Folder), deep + "b/");
    EXPECT_EQ(r.WholeText(TSongField::FileName), deep + "b/1.mp3");
    EXPECT_EQ(r.WholeText(TSongField::Stream), deep + "b/1.mp3");
    list.Read(1, r);
    EXPECT_EQ(r.WholeText(TSongField::Title), "song 7");

    // A record read back and written elsewhere keeps its texts; a new long
    // text written by index is stored too.
    list.Read(0, r);
    list.Write(1, r);
    list.Write(2, song("c/", "3.mp3"));
    list.Read(1, r);
    EXPECT_EQ(r.WholeText(TSongField::FileName), deep + "b/1.mp3");
    list.Read(2, r);
    EXPECT_EQ(r.WholeText(TSongField::FileName), deep + "c/3.mp3");
    EXPECT_EQ(list.View(2).Text(TSongField::Folder), deep + "c/");

    // Folders alike in their first 247 bytes are told apart by the rest.
    list.Write(1, song("a/", "2.mp3"));
    sortf(list, list.Count(), [](int) {});
    std::vector<std::string> order;
    for (int32_t i = 0; i < list.Count(); ++i) {
        list.Read(i, r);
        order.emplace_back(r.WholeText(TSongField::FileName));
    }
    EXPECT_EQ(order, (std::vector<std::string>{deep + "a/2.mp3", deep + "b/1.mp3", deep + "c/3.mp3"}));
}

// A file name that begins with its folder shares the folder's bytes, a
// stream that is the file name is not stored again; any other texts are
// stored as they are. Every text reads back whole, through a view and a
// record, whatever its length.
TEST(ListFile, PathsSharedWithTheFolderReadBackWhole)
{
    test::TempDir dir;
    ScopedTmpDir tmp(dir.path());
    const std::string longFolder = "/" + std::string(300, 'f') + "/";
    const std::string longName = std::string(280, 'n') + ".mp3";
    const struct {
        std::string folder, name, stream;
    } cases[] = {
        {"/m/", "/m/a.mp3", "/m/a.mp3"},              // an MP3: both shared
        {"/m/", "/m/a.vqf", "a.vql"},                 // a VQF: its own stream
        {"/m/", "/other/a.mp3", "/other/a.mp3"},      // a name elsewhere
        {"/m/", "/m", "/m"},                          // shorter than the folder
        {"", "a.mp3", "b.mp3"},                       // no folder
        {"/m/", "", ""},                              // no name
        {longFolder, longFolder + longName, longFolder + longName},
        {"/m/", "/m/" + longName, "x"},
        {longFolder, "/m/" + longName, "/m/" + longName},
    };
    TListFile list = TListFile::CreatePrivate();
    for (const auto& c : cases) {
        TSongRecord r;
        r.SetText(TSongField::Folder, c.folder);
        r.SetText(TSongField::FileName, c.name);
        r.SetText(TSongField::Stream, c.stream);
        r.SetText(TSongField::Author, "author");
        r.SetText(TSongField::TimeBps, "[00:01,128kbit/s]");
        list.Append(r);
    }
    for (int32_t i = 0; i < list.Count(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        const TStoredRecord view = list.View(i);
        EXPECT_EQ(view.Text(TSongField::Folder), c.folder);
        EXPECT_EQ(view.Text(TSongField::FileName), c.name);
        EXPECT_EQ(view.Text(TSongField::Stream), c.stream);
        EXPECT_EQ(view.Text(TSongField::TimeBps), "[00:01,128kbit/s]");
        const TStoredTexts texts = view.Texts();
        EXPECT_EQ(texts.Text(TSongField::FileName), c.name);
        EXPECT_EQ(texts.Text(TSongField::Stream), c.stream);
        EXPECT_EQ(texts.Text(TSongField::Author), "author");
        TSongRecord r;
        list.Read(i, r);
        EXPECT_EQ(r.WholeText(TSongField::Folder), c.folder);
        EXPECT_EQ(r.WholeText(TSongField::FileName), c.name);
        EXPECT_EQ(r.WholeText(TSongField::Stream), c.stream);
        EXPECT_EQ(r.IsLong(TSongField::FileName), c.name.size() > 255);
        EXPECT_EQ(r.bytes[TSongRecord::kLongFlagsOffset] & ~7, 0);  // no spare bit set by the storing
    }
    // A stored record cut short is read beyond its end, not past it.
    std::string stored;
    TSongRecord r;
    r.SetText(TSongField::Folder, "/m/");
    r.SetText(TSongField::FileName, "/m/a.mp3");
    EncodeSongRecord(r, stored);
    for (std::size_t cut = 0; cut < stored.size(); ++cut) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
        const std::string where = "list";
        try {
            TStoredRecord(bytes, bytes + cut, where).Texts();
            ADD_FAILURE() << "read at " << cut;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), kIoReadBeyondEnd);
        }
    }
}

// Texts stored straight are stored as the record that SetText and
// SetFileSize make of them: texts cut at a whole character to their field,
// paths kept whole, the size clamped.
TEST(ListFile, TextsStoredStraightAsTheirRecord)
{
    // 254 bytes, then a 2-byte character across the field's end.
    const std::string overlong = std::string(254, 'a') + "\xD0\x96";
    const std::string path = "/" + std::string(300, 'p') + "/";
    const struct {
        const char* what;
        std::string author, title, folder, name, timeBps;
        int64_t size;
    } cases[] = {
        {"plain", "Artist", "Title", "/m/", "/m/a.mp3", "[03:45,128kbit/s]", 4000000},
        {"cut texts", overlong + "tail", std::string(300, 't'), "/m/", "/m/a.mp3", "[100000:05,1000kbit/s]", 1},
        {"long paths", "", "", path, path + std::string(280, 'n'), "", int64_t{1} << 40},
        {"negative size", "a", "b", "", "x.vqf", "[00:00,0kbit/s]", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSongTextViews views;
        views.Set(TSongField::Folder, c.folder);
        views.Set(TSongField::Author, c.author);
        views.Set(TSongField::Album, c.author);
        views.Set(TSongField::Title, c.title);
        views.Set(TSongField::FileName, c.name);
        views.Set(TSongField::Stream, c.name);
        views.Set(TSongField::Copyright, c.title);
        views.Set(TSongField::Comment, c.author);
        views.Set(TSongField::SongType, "MP3x");
        views.Set(TSongField::TimeBps, c.timeBps);
        views.fileSize = c.size;
        TSongRecord record;
        for (std::size_t k = 0; k < views.texts.size(); ++k)
            record.SetText(static_cast<TSongField>(k), views.texts[k]);
        record.SetFileSize(c.size);
        std::string straight, viaRecord;
        EncodeSongTexts(views, straight);
        EncodeSongRecord(record, viaRecord);
        EXPECT_EQ(straight, viaRecord);
    }
}

} // namespace
} // namespace pellucon
