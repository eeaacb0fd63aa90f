/*
 * Tests reading and rewriting VQF headers on real files in temporary folders, with VqfFixture
 * building the bytes that go in and, through ExpectedHeader, bytes that must come out. The reading
 * tests cover optional chunks, odd lengths and cut files. A rewriting test usually reads the
 * header, edits a copy of it, hands both to RewriteVqfHeader and then compares the whole file and
 * the folder's listing. The lengths of the texts choose the path taken: an unchanged total is
 * written over the old header, a changed one goes through a copy that replaces the song. Changing
 * a text's length in a test can therefore move it to the other path.
 */
#include "formats/Vqf.h"

#include "formats/BigEndian.h"

#include "Fixtures.h"
#include "platform/IoError.h"
#include "support/FileSizeLimit.h"
#include "support/IoErrorCode.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace pellucon {
namespace {

using test::BigEndian;
using test::Chunk;
using test::PlainVqf;
using test::VqfFixture;

TVqfHeader ReadFile(const std::string& path) { return ReadVqfHeader(File::OpenRead(path)); }

// Tells an overwrite from a replacement: writing into the file keeps its inode, while renaming a
// copy over the path brings the copy's inode with it.
ino_t InodeOf(const std::string& path)
{
    // Zeroed first because EXPECT_EQ does not stop the function: after a failed stat the result is
    // 0, not an indeterminate value.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// The folder's entries as `ls -a` lists them, one a line, "." and ".." left
// out: an independent look for stray copies, hidden ones included.
std::string ListedNames(const std::string& folder)
{
    std::string names;
    // LC_ALL=C sorts by byte value, so expected listings can be written out as fixed strings:
    // ".song" comes before "song", and "song-" before "song.". The folder stands between single
    // quotes, so its path must not hold one.
    FILE* ls = ::popen(("LC_ALL=C ls -a '" + folder + "'").c_str(), "r");
    if (!ls)
        return "(ls failed)";
    char line[4096];
    while (std::fgets(line, sizeof line, ls)) {
        // Each line keeps its newline, which is why "." and ".." are compared with one and why
        // expected listings end in "\n". An empty folder gives an empty string.
        if (std::strcmp(line, ".\n") != 0 && std::strcmp(line, "..\n") != 0)
            names += line;
    }
    ::pclose(ls);
    return names;
}

TEST(BigEndian, Conversions)
{
    // The s suffix matters: these byte strings hold zeros, and a plain literal turned into a
    // std::string would end at the first one.
    const struct {
        std::string bytes;
        int32_t value;
    } cases[] = {{"\x00\x00\x00\x00"s, 0},        {"\x00\x00\x00\x4D"s, 77},
                 {"\x00\x00\x01\x10"s, 272},      {"\x12\x34\x56\x78"s, 0x12345678},
                 {"\x7F\xFF\xFF\xFF"s, INT32_MAX}, {"\x80\x00\x00\x00"s, INT32_MIN},
                 {"\xFF\xFF\xFF\xFF"s, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BigEndianToInt(reinterpret_cast<const unsigned char*>(c.bytes.data())), c.value);
        // The value goes back through uint32_t, so a negative one keeps its bit pattern: -1
        // becomes 0xFFFFFFFF and must give four FF bytes again.
        const auto back = IntToBigEndian(static_cast<uint32_t>(c.value));
        EXPECT_EQ(std::string(back.begin(), back.end()), c.bytes);
    }
}

TEST(ReadVqfHeader, PlainHeader)
{
    test::TempDir dir;
    VqfFixture f = PlainVqf();
    // The word is 0x110, or 272, but only its last byte is kept, so CommSizeByte reads as 0x10.
    f.commSize = "\x00\x00\x01\x10"s;
    f.channel = "\x00\x00\x00\x01"s;
    f.bitRate = "\x00\x00\x00\x61"s;
    f.sampleRate = "\x00\x00\x00\x2C"s;
    test::WriteBytes(dir / "a.vqf", f.bytes());

    const TVqfHeader h = ReadFile(dir / "a.vqf");
    EXPECT_EQ(h.CommSizeByte, 0x10);
    EXPECT_EQ(h.ChannelByte, 1);
    // The stored word is 0x61, which is 97, yet the reader reports 96. The rewriting tests expect
    // that same 96 (0x60) to be written back.
    EXPECT_EQ(h.BitRate, 96);
    EXPECT_EQ(h.SampleRateByte, 0x2C);
    EXPECT_EQ(h.Title, "Hello");
    EXPECT_EQ(h.Comment, "");
    EXPECT_EQ(h.Copyright, "");
    EXPECT_EQ(h.Author, "Auth");
    EXPECT_FALSE(h.HasFileChunk);
    EXPECT_FALSE(h.HasAlbumChunk);
    // The text chunks end at offset 81, where "DSIZ" begins.
    EXPECT_EQ(VqfHeaderLength(h), 77);
    EXPECT_EQ(f.bytes().substr(81, 4), "DSIZ");
}

TEST(ReadVqfHeader, OptionalChunksAreToldByTheirFirstLetterOnly)
{
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<Chunk> chunks;
        bool file, album;
        std::string fileText, author, albumText;
    } cases[] = {
        {"both", {{"NAME", "T"}, {"COMT", "C"}, {"(c) ", "R"}, {"FILE", "F!"}, {"AUTH", "Au"}, {"ALBM", "Alb"}},
         true, true, "F!", "Au", "Alb"},
        {"letters_only", {{"XXXX", "T"}, {"YYYY", "C"}, {"ZZZZ", "R"}, {"Fxyz", "F!"}, {"Qxyz", "Au"}, {"Axyz", "Alb"}},
         true, true, "F!", "Au", "Alb"},
        {"no_file", {{"NAME", "T"}, {"COMT", "C"}, {"(c) ", "R"}, {"AUTH", "Au"}, {"ALBM", "Alb"}},
         false, true, "", "Au", "Alb"},
        // "DATA" after AUTH is no album: it belongs to the rest of the file.
        {"no_album", {{"NAME", "T"}, {"COMT", "C"}, {"(c) ", "R"}, {"FILE", "F!"}, {"AUTH", "Au"}, {"DATA", "x"}},
         true, false, "F!", "Au", ""},
        {"lower_case_album", {{"NAME", "T"}, {"COMT", "C"}, {"(c) ", "R"}, {"AUTH", "Au"}, {"albm", "x"}},
         false, false, "", "Au", ""},
    };
    for (const auto& c : cases) {
        VqfFixture f;
        f.chunks = c.chunks;
        // The byte after the last text chunk is also looked at as a possible album id. The rest
        // must therefore not begin with A, or the cases without an album would find one.
        f.rest = "DATA";
        test::WriteBytes(dir / "a.vqf", f.bytes());
        const TVqfHeader h = ReadFile(dir / "a.vqf");
        EXPECT_EQ(h.Title, "T") << c.name;
        EXPECT_EQ(h.Comment, "C") << c.name;
        EXPECT_EQ(h.Copyright, "R") << c.name;
        EXPECT_EQ(h.HasFileChunk, c.file) << c.name;
        EXPECT_EQ(h.FileText, c.fileText) << c.name;
        EXPECT_EQ(h.Author, c.author) << c.name;
        EXPECT_EQ(h.HasAlbumChunk, c.album) << c.name;
        EXPECT_EQ(h.Album, c.albumText) << c.name;
    }
}

TEST(ReadVqfHeader, ZeroAndNegativeLengthsReadNothing)
{
    test::TempDir dir;
    // As signed 32-bit numbers these are 0, -1, INT32_MIN and -256. Each must count as an empty
    // text, with the next chunk's id following directly.
    for (int64_t stored : {0LL, 0xFFFFFFFFLL, 0x80000000LL, 0xFFFFFF00LL}) {
        VqfFixture f = PlainVqf();
        f.chunks[0] = {"NAME", "", stored};
        // This chunk shows that the reader stayed in step: had it moved by the bad length, it
        // would not find "next" here.
        f.chunks[1] = {"COMT", "next"};
        test::WriteBytes(dir / "a.vqf", f.bytes());
        const TVqfHeader h = ReadFile(dir / "a.vqf");
        EXPECT_EQ(h.Title, "") << stored;
        EXPECT_EQ(h.Comment, "next") << stored;
        EXPECT_EQ(h.Author, "Auth") << stored;
    }
}

// A length past the end fails before a buffer of that size exists: a
// 2 GiB length in a small file must not allocate 2 GiB.
TEST(ReadVqfHeader, LengthPastTheEndIsReadBeyondEnd)
{
    test::TempDir dir;
    const std::string path = dir / "a.vqf";
    // Each of the four chunks gets the bad length in turn, so every text read of the plain header
    // is covered, not just the first.
    for (std::size_t chunk = 0; chunk < 4; ++chunk) {
        for (int64_t stored : {int64_t{0x7FFFFFFF}, int64_t{5000}}) {
            VqfFixture f = PlainVqf();
            f.chunks[chunk].storedLength = stored;
            test::WriteBytes(path, f.bytes());
            File file = File::OpenRead(path);
            try {
                ReadVqfHeader(file);
                ADD_FAILURE() << "chunk " << chunk << " length " << stored;
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), kIoReadBeyondEnd);
                EXPECT_STREQ(e.what(), "Read beyond end of file");
            }
            // Few bytes may be read before the failure: the length has to be checked against the
            // file's size, not found wrong by reading on to the end.
            EXPECT_LT(file.bytesRead(), 200u);
        }
    }
}

// Every prefix of a file shorter than its header fails with error 100; a
// prefix that holds the header and the one byte behind it reads in full.
TEST(ReadVqfHeader, TruncatedAtEveryLength)
{
    test::TempDir dir;
    VqfFixture f;
    f.chunks = {{"NAME", "Title"}, {"COMT", "Comment"}, {"(c) ", "Copy"},
                {"FILE", "Perm"},  {"AUTH", "Author"},  {"ALBM", "Album"}};
    f.rest = "DATA and some audio";
    const std::string full = f.bytes();
    // Fixed part 4 + 36, six chunk heads of 8, texts of 5, 7, 4, 4, 6 and 5 bytes, and the one
    // byte behind: 120 in all. A cut at 119 holds the complete header and still fails.
    const std::size_t needed = 4 + 36 + 6 * 8 + 5 + 7 + 4 + 4 + 6 + 5 + 1;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string path = dir / "cut.vqf";
        test::WriteBytes(path, full.substr(0, n));
        const int code = test::IoErrorCode([&] {
            const TVqfHeader h = ReadFile(path);
            // Reached only if the read did not throw, so it checks the prefixes of 120 bytes and
            // more.
            EXPECT_EQ(h.Album, "Album");
        });
        EXPECT_EQ(code, n < needed ? kIoReadBeyondEnd : 0) << n << " bytes";
    }
}

// The header as the rewrite must write it, built from its parts.
std::string ExpectedHeader(const std::vector<Chunk>& chunks, char channel, uint32_t length)
{
    VqfFixture f;
    // The length counts from offset 4: 36 fixed bytes plus 8 and the text's size for each chunk.
    // It must be the true one even though the old file stored another.
    f.storedHeaderLength = BigEndian(length);
    // These are the cleaned forms of DirtyVqf's fields: 0x110 keeps its low byte 0x10, and 0x61
    // becomes 0x60. The two functions have to be changed together.
    f.commSize = "\x00\x00\x00\x10"s;
    f.channel = std::string(3, '\0') + channel;
    f.bitRate = "\x00\x00\x00\x60"s;
    f.sampleRate = "\x00\x00\x00\x2C"s;
    f.chunks = chunks;
    return f.bytes();
}

// A file with dirty COMM fields that a rewrite cleans up.
VqfFixture DirtyVqf(std::vector<Chunk> chunks, std::string rest)
{
    VqfFixture f;
    f.storedHeaderLength = "\x12\x34\x56\x78"s; // never consulted
    f.commSize = "\x00\x00\x01\x10"s;
    f.channel = "\x00\x00\x00\x01"s;
    f.bitRate = "\x00\x00\x00\x61"s;
    f.sampleRate = "\x00\x00\x00\x2C"s;
    // ExpectedHeader sets no fourth word, so a rewritten file is compared with the fixture's
    // default there, not with this value.
    f.fourthWord = "\xDE\xAD\xBE\xEF"s;
    f.chunks = std::move(chunks);
    f.rest = std::move(rest);
    return f;
}

std::string AudioBytes(std::size_t n)
{
    std::string s(n, '\0');
    // The first term alone repeats every 256 bytes, so all 32768-byte blocks would look alike.
    // Adding i / 977 shifts a byte by 33 or 34 from one block to the next, which makes a repeated,
    // lost or swapped block show up in a comparison.
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    // The result is n + 4 bytes long. Tests that need an exact number of blocks take the 4 off
    // beforehand.
    return "DATA" + s;
}

TEST(RewriteVqfHeader, SameLengthIsWrittenInPlace)
{
    test::TempDir dir;
    const std::string path = dir / "song.vqf";
    const std::string rest = AudioBytes(1000);
    test::WriteBytes(path, DirtyVqf({{"NAME", "Hello"}, {"COMT", "Comment"}, {"(c) ", ""}, {"AUTH", "Au"}}, rest).bytes());
    const ino_t inode = InodeOf(path);

    const TVqfHeader asRead = ReadFile(path);
    TVqfHeader toWrite = asRead;
    // The title grows by 2 letters and the comment shrinks by 2, so the texts still total 14
    // bytes. Only the total decides, not the single lengths.
    toWrite.Title = "Hello!!";
    toWrite.Comment = "Short";
    int calls = 0;
    RewriteVqfHeader(path, asRead, toWrite, [&](int) { ++calls; });

    // Progress belongs to the copying of the audio, and nothing is copied here.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ListedNames(dir.path()), "song.vqf\n");
    EXPECT_EQ(test::ReadBytes(path),
              ExpectedHeader({{"NAME", "Hello!!"}, {"COMT", "Short"}, {"(c) ", ""}, {"AUTH", "Au"}}, 1, 36 + 32 + 14) + rest);
}

TEST(RewriteVqfHeader, ChangedLengthGoesThroughTheCopy)
{
    const std::vector<Chunk> withFile = {{"NAME", "Hello"}, {"COMT", ""}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", "Auth"}};
    const struct {
        const char* name;
        std::vector<Chunk> before;
        std::function<void(TVqfHeader&)> edit;
        std::vector<Chunk> after;
        std::size_t audio;
        // The expected reports are worked out below with the rounding the rewrite should use. A
        // number written by hand also catches a mistake shared by both.
        int firstReport = -1; // checked when not -1
    } cases[] = {
        {"add_album", withFile, [](TVqfHeader& h) { h.HasAlbumChunk = true; h.Album = "Album"; },
         {{"NAME", "Hello"}, {"COMT", ""}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", "Auth"}, {"ALBM", "Album"}},
         3 * 32768 + 1234},
        {"drop_file", withFile, [](TVqfHeader& h) { h.HasFileChunk = false; },
         {{"NAME", "Hello"}, {"COMT", ""}, {"(c) ", ""}, {"AUTH", "Auth"}}, 5000},
        {"longer_title_exact_blocks", withFile, [](TVqfHeader& h) { h.Title = "Hello, world"; },
         {{"NAME", "Hello, world"}, {"COMT", ""}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", "Auth"}},
         2 * 32768 - 4},
        // A header longer than a block: the copy's first block is all header.
        {"header_longer_than_a_block", withFile, [](TVqfHeader& h) { h.Comment = std::string(40000, 'c'); },
         {{"NAME", "Hello"}, {"COMT", std::string(40000, 'c')}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", "Auth"}},
         70000},
        {"empty_audio", withFile, [](TVqfHeader& h) { h.Author = ""; },
         {{"NAME", "Hello"}, {"COMT", ""}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", ""}}, 0},
        // The text chunks end at 93; a file of 8 * (93 + 32768) bytes puts the
        // first report at exactly 12.5 percent, which rounds to the even 12.
        {"tie_rounds_to_even", withFile, [](TVqfHeader& h) { h.Comment = "c"; },
         {{"NAME", "Hello"}, {"COMT", "c"}, {"(c) ", ""}, {"FILE", "perm"}, {"AUTH", "Auth"}},
         8 * (93 + 32768) - 93 - 4, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "song.vqf";
        const std::string rest = AudioBytes(c.audio);
        const std::string original = DirtyVqf(c.before, rest).bytes();
        test::WriteBytes(path, original);
        // The copy becomes the song, so it must take over the old file's permissions. With the
        // common umask of 022 an ordinary new file would get 0644, which differs from 0640.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

        const TVqfHeader asRead = ReadFile(path);
        TVqfHeader toWrite = asRead;
        c.edit(toWrite);
        std::vector<int> progress;
        RewriteVqfHeader(path, asRead, toWrite, [&](int p) { progress.push_back(p); });

        // For "drop_file" this gives 36 + 4 * 8 + 9 = 77, against 89 with the file chunk and its 4
        // letters.
        uint32_t length = 36;
        for (const Chunk& k : c.after)
            length += 8 + static_cast<uint32_t>(k.text.size());
        EXPECT_EQ(test::ReadBytes(path), ExpectedHeader(c.after, 1, length) + rest);
        EXPECT_EQ(ListedNames(dir.path()), "song.vqf\n");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);

        // One report per block: read position * 100 / size, ties to even.
        std::vector<int> expected;
        const double size = static_cast<double>(original.size());
        // Counting starts where the audio begins in the old file, not at 0. For "add_album" the
        // file has 99635 bytes and the audio starts at 93, so the positions 32861, 65629, 98397
        // and 99635 give 33, 66, 99 and 100.
        for (std::size_t pos = original.size() - rest.size();;) {
            const std::size_t got = std::min<std::size_t>(32768, original.size() - pos);
            pos += got;
            expected.push_back(static_cast<int>(std::nearbyint(static_cast<double>(pos) * 100 / size)));
            if (got < 32768)
                break;
        }
        EXPECT_EQ(progress, expected);
        if (c.firstReport >= 0) {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.front(), c.firstReport);
        }
    }
}

TEST(RewriteVqfHeader, ChannelFromTheCallerCommBytesFromTheFile)
{
    const struct {
        uint8_t channel;
        char written;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {0xFF, 0}};
    // Only a channel byte of 1 is written as 1; 0, 2 and 0xFF all become 0. The texts stay the
    // same, so these rewrites happen in place.
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir / "song.vqf";
        const std::vector<Chunk> chunks = {{"NAME", "T"}, {"COMT", ""}, {"(c) ", ""}, {"AUTH", "A"}};
        test::WriteBytes(path, DirtyVqf(chunks, "DATA").bytes());
        const TVqfHeader asRead = ReadFile(path);
        TVqfHeader toWrite = asRead;
        toWrite.ChannelByte = c.channel;
        toWrite.CommSizeByte = 0x55; // ignored: these come from the file as read
        toWrite.BitRate = 0x77;
        toWrite.SampleRateByte = 0x66;
        // An empty function is allowed for the progress callback.
        RewriteVqfHeader(path, asRead, toWrite, {});
        EXPECT_EQ(test::ReadBytes(path), ExpectedHeader(chunks, c.written, 36 + 34) + "DATA")
            << int(c.channel);
    }
}

// An older version named its copy song-incomplete.vqf and left it behind
// when it died. Such a file is a file like any other now: a save of song.vqf
// neither trips over it nor touches it.
TEST(RewriteVqfHeader, LeftoverCopyOfAnOlderVersionIsLeftAlone)
{
    test::TempDir dir;
    const std::string path = dir / "song.vqf";
    test::WriteBytes(path, PlainVqf().bytes());
    test::WriteBytes(dir / "song-incomplete.vqf", "a damaged copy");
    const TVqfHeader asRead = ReadFile(path);
    TVqfHeader toWrite = asRead;
    // Longer than "Hello", so the save has to make a copy, which is when a leftover file could get
    // in its way.
    toWrite.Title = "A longer title";
    RewriteVqfHeader(path, asRead, toWrite, {});
    EXPECT_EQ(ReadFile(path).Title, "A longer title");
    EXPECT_EQ(test::ReadBytes(dir / "song-incomplete.vqf"), "a damaged copy");
    EXPECT_EQ(ListedNames(dir.path()), "song-incomplete.vqf\nsong.vqf\n");
}

// A name of 250 bytes is the song's own length: the copy needs no longer one.
TEST(RewriteVqfHeader, LongestNamesAreRewrittenThroughTheCopy)
{
    test::TempDir dir;
    // The name has 250 bytes. A hidden name made of a dot, the whole name and ".pellucon-1" would
    // have 262, more than the 255 common Linux file systems allow, so the copy cannot rely on
    // adding to the full name.
    const std::string name = std::string(246, 's') + ".vqf";
    const std::string path = dir / name;
    test::WriteBytes(path, PlainVqf(AudioBytes(70000)).bytes());
    const TVqfHeader asRead = ReadFile(path);
    TVqfHeader toWrite = asRead;
    toWrite.HasAlbumChunk = true;
    toWrite.Album = "Album";
    RewriteVqfHeader(path, asRead, toWrite, {});
    EXPECT_EQ(ReadFile(path).Album, "Album");
    EXPECT_EQ(ListedNames(dir.path()), name + "\n");
}

TEST(RewriteVqfHeader, SongReachedThroughALinkStaysALink)
{
    test::TempDir dir;
    const std::string target = dir / "store/song.vqf";
    test::WriteBytes(target, PlainVqf().bytes());
    ASSERT_EQ(::symlink(target.c_str(), (dir / "song.vqf").c_str()), 0);
    const TVqfHeader asRead = ReadFile(dir / "song.vqf");
    TVqfHeader toWrite = asRead;
    // The longer title forces the copy. Its rename must land on the link's target: on the link's
    // own path it would replace the link with a plain file and leave the target old.
    toWrite.Title = "A longer title";
    RewriteVqfHeader(dir / "song.vqf", asRead, toWrite, {});
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(::lstat((dir / "song.vqf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target).Title, "A longer title");
    EXPECT_EQ(ListedNames(dir.path()), "song.vqf\nstore\n");
    EXPECT_EQ(ListedNames(dir / "store"), "song.vqf\n");
}

// The disk fills inside a block, exactly at a block's start (the write then
// takes no byte at all) and before the first byte: each is "Disk Full".
TEST(RewriteVqfHeader, DiskFullRemovesTheCopyAndKeepsTheOriginal)
{
    // 100000 lies inside the fourth block of 32768, 98304 is exactly three blocks, and 0 stops the
    // very first write.
    for (const rlim_t limit : {rlim_t{100000}, rlim_t{3 * 32768}, rlim_t{0}}) {
        SCOPED_TRACE(limit);
        test::TempDir dir;
        const std::string path = dir / "song.vqf";
        const std::string original = PlainVqf(AudioBytes(200000)).bytes();
        test::WriteBytes(path, original);
        const TVqfHeader asRead = ReadFile(path);
        TVqfHeader toWrite = asRead;
        toWrite.HasAlbumChunk = true;
        toWrite.Album = "Album";
        std::vector<int> progress;
        {
            // The cap must end with this block, because the next round writes its song at full
            // size.
            test::FileSizeLimit capped(limit);
            try {
                RewriteVqfHeader(path, asRead, toWrite, [&](int p) { progress.push_back(p); });
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), kIoDiskFull);
                EXPECT_STREQ(e.what(), "Disk Full");
            }
        }
        EXPECT_EQ(test::ReadBytes(path), original);
        EXPECT_EQ(ListedNames(dir.path()), "song.vqf\n");
        // The short block was still reported before the rewrite stopped.
        ASSERT_FALSE(progress.empty());
        EXPECT_LT(progress.back(), 100);
    }
}

// A header of the same length is written over the old one; a file size limit
// inside it (a write cut short) gives the song its old header back.
TEST(RewriteVqfHeader, FileSizeLimitInPlaceKeepsTheOldHeader)
{
    // The header takes 81 bytes, so 30 cuts its overwriting short and 0 refuses it from the start.
    for (const rlim_t limit : {rlim_t{30}, rlim_t{0}}) {
        SCOPED_TRACE(limit);
        test::TempDir dir;
        const std::string path = dir / "song.vqf";
        const std::string original = PlainVqf(AudioBytes(1000)).bytes();
        test::WriteBytes(path, original);
        const TVqfHeader asRead = ReadFile(path);
        TVqfHeader toWrite = asRead;
        // As long as "Hello", which keeps the rewrite in place. Its text starts at offset 4 + 36 +
        // 8 = 48, beyond the 30-byte limit, while the channel is one of the fixed fields ahead of
        // it.
        toWrite.Title = "World";
        toWrite.ChannelByte = 0;
        {
            test::FileSizeLimit capped(limit);
            EXPECT_EQ(test::IoErrorCode([&] { RewriteVqfHeader(path, asRead, toWrite, {}); }), kIoDiskFull);
        }
        EXPECT_EQ(test::ReadBytes(path), original);
    }
}

// A writer killed at each step of a rewrite through the copy, or in the
// middle of the copying, leaves the old song or the new one, whole, and no
// copy. Only a kill between the copy's temporary name and its rename leaves
// that hidden name (no song's name) behind, and the next save takes it away.
TEST(RewriteVqfHeader, WriterKilledAtEveryStep)
{
    const std::string original = PlainVqf(AudioBytes(6 * 32768)).bytes();
    const auto edit = [](TVqfHeader h) {
        h.HasAlbumChunk = true;
        h.Album = "Album";
        return h;
    };
    // The result of an undisturbed rewrite, against which the songs of killed writers are compared
    // byte for byte.
    std::string rewritten;
    {
        test::TempDir dir;
        test::WriteBytes(dir / "song.vqf", original);
        const TVqfHeader asRead = ReadFile(dir / "song.vqf");
        RewriteVqfHeader(dir / "song.vqf", asRead, edit(asRead), {});
        rewritten = test::ReadBytes(dir / "song.vqf");
    }
    constexpr int kMidCopy = -1;
    // The loop walks the steps by number, so it relies on SafeWriteStep counting up without gaps
    // and on FolderSynced being the last. The -1 stands for a kill during the copying and equals
    // no step.
    for (int at = kMidCopy; at <= static_cast<int>(SafeWriteStep::FolderSynced); ++at) {
        SCOPED_TRACE(at == kMidCopy ? "in the copy" : "step " + std::to_string(at));
        test::TempDir dir;
        const std::string path = dir / "song.vqf";
        test::WriteBytes(path, original);
        const TVqfHeader asRead = ReadFile(path);
        // The writer runs in a process of its own, since SIGKILL cannot be caught and leaves no
        // chance for destructors or cleaning up. The parent then sees just what such a death
        // leaves on the disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int reports = 0;
            try {
                TWritableFile song = TWritableFile::Open(path);
                RewriteVqfHeader(
                    song, asRead, edit(asRead),
                    [&](int) {
                        // The audio fills more than six blocks, so at the third report the copy is
                        // still incomplete.
                        if (at == kMidCopy && ++reports == 3)
                            ::kill(::getpid(), SIGKILL);
                    },
                    [&](SafeWriteStep step) {
                        if (static_cast<int>(step) == at)
                            ::kill(::getpid(), SIGKILL);
                    });
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit instead of a signal means the kill never happened: status 0 says the step was
        // not reached, 3 that the rewrite threw.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);

        // The rename is the turning point: a kill before it leaves the old song, a kill from it on
        // the new one, never a mixture.
        const bool renamed = at >= static_cast<int>(SafeWriteStep::Renamed);
        EXPECT_EQ(test::ReadBytes(path), renamed ? rewritten : original);
        const bool linked = at == static_cast<int>(SafeWriteStep::Linked);
        EXPECT_EQ(ListedNames(dir.path()), linked ? ".song.vqf.pellucon-1\nsong.vqf\n" : "song.vqf\n");

        const TVqfHeader now = ReadFile(path);
        TVqfHeader again = now;
        // The title's length changes, so this save makes a copy too and must cope with the hidden
        // name the killed writer may have left.
        again.Title = "Saved again";
        RewriteVqfHeader(path, now, again, {});
        EXPECT_EQ(ReadFile(path).Title, "Saved again");
        EXPECT_EQ(ListedNames(dir.path()), "song.vqf\n");
    }
}

TEST(RewriteVqfHeader, MissingFileAndFolderFail)
{
    test::TempDir dir;
    TVqfHeader asRead;
    TVqfHeader toWrite;
    toWrite.Title = "longer";
    // The longer title would go through a copy; the next call passes the same header twice and
    // would be written in place. Both paths must report the same error, and neither may create the
    // file.
    EXPECT_EQ(test::IoErrorCode([&] { RewriteVqfHeader(dir / "none.vqf", asRead, toWrite, {}); }), kIoFileNotFound);
    EXPECT_EQ(test::IoErrorCode([&] { RewriteVqfHeader(dir / "none.vqf", asRead, asRead, {}); }), kIoFileNotFound);
    EXPECT_EQ(ListedNames(dir.path()), "");
    // A folder with a song's name can be found but not opened for writing, so the error is a
    // different one from that for a missing file.
    std::filesystem::create_directory(dir / "d.vqf");
    EXPECT_EQ(test::IoErrorCode([&] { RewriteVqfHeader(dir / "d.vqf", asRead, toWrite, {}); }), kIoAccessDenied);
    EXPECT_EQ(test::IoErrorCode([&] { RewriteVqfHeader(dir / "d.vqf", asRead, asRead, {}); }), kIoAccessDenied);
}

} // namespace
} // namespace pellucon
