#include "formats/Id3v2Write.h"

#include "platform/IoError.h"
#include "Fixtures.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace pellucon {
namespace {

const std::string kAudio = test::Bytes(40000, {{0, "\xFF\xFB\x90\x44"}, {39999, "\x55"}});

// What a command prints; the test fails when it does not exit with 0.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

std::string Python(const test::TempDir& dir, const std::string& script, const std::string& path)
{
    test::WriteBytes(dir / "script.py", script);
    return Output("PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + (dir / "script.py") + "' '" + path + "'");
}

// An MP3 tagged by mutagen the way today's taggers tag: UTF-16 texts (2.3)
// or UTF-8 (2.4), a cover, a private frame, a comment with a language and
// one with a description, and the padding asked for.
void TagWithMutagen(const test::TempDir& dir, const std::string& path, int version, int padding)
{
    test::WriteBytes(path, kAudio);
    const std::string enc = version == 3 ? "1" : "3";
    Python(dir,
           "import sys\n"
           "from mutagen.id3 import ID3, TIT2, TPE1, TALB, APIC, PRIV, COMM, TXXX\n"
           "t = ID3()\n"
           "t.add(TIT2(encoding=" + enc + ", text='Old title'))\n"
           "t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=bytes(range(256)) * 40))\n"
           "t.add(TPE1(encoding=" + enc + ", text='Старый'))\n"
           "t.add(PRIV(owner='pellucon.test', data=b'\\x00\\xff\\x00\\xffkeep'))\n"
           "t.add(COMM(encoding=" + enc + ", lang='deu', desc='', text='Alt'))\n"
           "t.add(COMM(encoding=" + enc + ", lang='eng', desc='note', text='Stays'))\n"
           "t.add(TXXX(encoding=" + enc + ", desc='mood', text='calm'))\n"
           "t.save(sys.argv[1], v2_version=" + std::to_string(version) + ", padding=lambda info: " +
               std::to_string(padding) + ")\n",
           path);
}

// The texts every other reader takes, as mutagen reads them.
const std::string kReadBack =
    "import sys, hashlib\n"
    "from mutagen.id3 import ID3\n"
    "t = ID3(sys.argv[1])\n"
    "g = lambda k: '/'.join(str(x) for x in t[k].text) if k in t else '-'\n"
    "c = [f.lang + ':' + f.desc + '=' + f.text[0] for f in t.getall('COMM')]\n"
    "print(t.version[1], g('TIT2'), g('TPE1'), g('TALB'), g('TDRC'), '/'.join(t['TCON'].genres) if 'TCON' in t else '-',\n"
    "      g('TRCK'), ','.join(c), hashlib.md5(t.getall('APIC')[0].data).hexdigest() if t.getall('APIC') else '-', sep='|')\n";

std::optional<TId3v2Tag> TagOf(const std::string& bytes) { return ParseId3v2Tag(bytes); }

// The frames of before that are not among ids stand in after, byte for byte, in their order.
void ExpectOthersKept(const TId3v2Tag& before, const TId3v2Tag& after, const std::vector<std::string>& ids)
{
    auto others = [&](const TId3v2Tag& tag) {
        std::vector<std::string> raw;
        for (const TId3v2Frame& f : tag.frames)
            if (std::find(ids.begin(), ids.end(), f.id) == ids.end())
                raw.push_back(f.raw);
        return raw;
    };
    EXPECT_EQ(others(before), others(after));
}

TId3v2Edits AllFields()
{
    TId3v2Edits e;
    e.title = "Кино";
    e.artist = "Band";
    e.album = "Motörhead live";
    e.comment = "Nice";
    e.year = "1999";
    e.genre = 17;
    e.track = 5;
    return e;
}

TId3v2Placement Write(const std::string& path, const TId3v2Edits& edits, bool add = false)
{
    TWritableFile song = TWritableFile::Open(path);
    return WriteId3v2Tag(song, edits, add);
}

uint8_t EncodingOf(const TId3v2Tag& tag, const std::string& id)
{
    for (const TId3v2Frame& f : tag.frames)
        if (f.id == id)
            return static_cast<uint8_t>(f.body.at(0));
    return 0xFF;
}

// Edited in place in a tag with room: the file keeps its length, every
// field is read back by mutagen and id3v2, the comment keeps its language,
// every other frame (cover, private frame, the described comment) its bytes.
TEST(WriteId3v2Tag, FitsInItsPaddingAndKeepsEveryOtherFrame)
{
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        TagWithMutagen(dir, path, version, 2000);
        const std::string before = test::ReadBytes(path);
        const TId3v2Placement placement = Write(path, AllFields());
        EXPECT_TRUE(placement.written);
        EXPECT_FALSE(placement.throughCopy);
        const std::string after = test::ReadBytes(path);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.substr(after.size() - kAudio.size()), kAudio);

        const auto oldTag = TagOf(before), newTag = TagOf(after);
        ASSERT_TRUE(oldTag && newTag);
        EXPECT_FALSE(newTag->broken);
        EXPECT_EQ(newTag->header.major, version);
        ExpectOthersKept(*oldTag, *newTag, {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "TRCK", "COMM"});
        // Unicode only where the text needs it: UTF-16 in 2.3, UTF-8 in 2.4.
        EXPECT_EQ(EncodingOf(*newTag, "TIT2"), version == 3 ? kId3v2Utf16 : kId3v2Utf8);
        EXPECT_EQ(EncodingOf(*newTag, "TPE1"), kId3v2Latin1);

        const std::string coverMd5 =
            Python(dir, "import hashlib\nprint(hashlib.md5(bytes(range(256)) * 40).hexdigest())\n", path);
        EXPECT_EQ(Python(dir, kReadBack, path),
                  std::to_string(version) + "|Кино|Band|Motörhead live|1999|Rock|5|deu:=Nice,eng:note=Stays|" +
                      coverMd5);
        if (version != 3)
            continue;  // id3v2 reads 2.3 and older only
        const std::string listed = Output("id3v2 -l '" + path + "'");
        EXPECT_NE(listed.find("Band"), std::string::npos) << listed;
        EXPECT_NE(listed.find("TRCK"), std::string::npos) << listed;
        EXPECT_NE(listed.find("Rock"), std::string::npos) << listed;
    }
}

// A tag without room goes into a copy: new tag, 1 KB of padding, the audio;
// owner and mode are kept.
TEST(WriteId3v2Tag, GrowsThroughACopyWithPadding)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    TagWithMutagen(dir, path, 3, 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string before = test::ReadBytes(path);
    TId3v2Edits edits;
    edits.title = std::string(300, 'x');
    const TId3v2Placement placement = Write(path, edits);
    EXPECT_TRUE(placement.throughCopy);
    const std::string after = test::ReadBytes(path);
    EXPECT_EQ(after.substr(after.size() - kAudio.size()), kAudio);
    const auto oldTag = TagOf(before), newTag = TagOf(after);
    ASSERT_TRUE(oldTag && newTag);
    EXPECT_EQ(newTag->paddingSize, kId3v2GrowPadding);
    EXPECT_EQ(after.size(), newTag->header.TotalSize() + kAudio.size());
    ExpectOthersKept(*oldTag, *newTag, {"TIT2"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Python(dir, "import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TIT2'].text[0])\n", path),
              std::string(300, 'x') + "\n");
}

// Tags no tool writes any more: 2.2 with its 3-character ids, and 2.3
// unsynchronised as a whole with an extended header. The rewrite keeps the
// version; the other frames keep their (unsynchronisation-free) bytes.
TEST(WriteId3v2Tag, HandMadeTagsKeepTheirVersion)
{
    const auto v22Frame = [](const std::string& id, const std::string& body) {
        return id + std::string{'\0', '\0', static_cast<char>(body.size())} + body;
    };
    const auto v23Frame = [](const std::string& id, const std::string& body) {
        return id + std::string{'\0', '\0', '\0', static_cast<char>(body.size()), '\0', '\0'} + body;
    };
    const std::string v22Frames = v22Frame("TT2", "\0Old"s) + v22Frame("TP1", "\0Artist"s) +
                                  v22Frame("COM", "\0eng\0Old comment"s);
    const std::string v22 = "ID3\x02\x00\x00\x00\x00\x00"s + static_cast<char>(v22Frames.size() + 20) + v22Frames +
                            std::string(20, '\0');
    // Holds 0xFF 0xE0 in a private frame, which unsynchronisation breaks up.
    const std::string privBody = "x\0\xFF\xE0\xFF"s;
    const std::string v23Frames = v23Frame("TIT2", "\0Old"s) + v23Frame("PRIV", privBody);
    const std::string ext = "\0\0\0\x06\0\0\0\0\0\0"s;
    const std::string stored = AddUnsynchronisation(ext + v23Frames + std::string(40, '\0'));
    const std::string v23 = "ID3\x03\x00\xC0\x00\x00\x00"s + static_cast<char>(stored.size()) + stored;

    const struct {
        const char* name;
        std::string tag;
        int version;
        std::string titleId;
    } cases[] = {{"2.2", v22, 2, "TT2"}, {"2.3 unsynchronised, extended header", v23, 3, "TIT2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        test::WriteBytes(path, c.tag + kAudio);
        TId3v2Edits edits;
        edits.title = "Щука";
        edits.comment = "New";
        Write(path, edits);
        const std::string after = test::ReadBytes(path);
        EXPECT_EQ(after.substr(after.size() - kAudio.size()), kAudio);
        const auto oldTag = TagOf(c.tag), newTag = TagOf(after);
        ASSERT_TRUE(oldTag && newTag);
        EXPECT_FALSE(newTag->broken);
        EXPECT_EQ(newTag->header.major, c.version);
        EXPECT_EQ(EncodingOf(*newTag, c.titleId), kId3v2Utf16);
        ExpectOthersKept(*oldTag, *newTag, {c.titleId, "COM", "COMM"});
        EXPECT_EQ(Python(dir,
                         "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                         "print(t['TIT2'].text[0], t.getall('COMM')[0].text[0] if t.getall('COMM') else '-')\n",
                         path),
                  "Щука New\n");
    }
}

// A file without a tag gets an ID3v2.4 one only when asked for.
TEST(WriteId3v2Tag, AddsAVersion4TagOnlyWhenAsked)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    test::WriteBytes(path, kAudio);
    EXPECT_FALSE(Write(path, AllFields()).written);
    EXPECT_EQ(test::ReadBytes(path), kAudio);
    const TId3v2Placement placement = Write(path, AllFields(), true);
    EXPECT_TRUE(placement.written);
    EXPECT_EQ(placement.major, 4);
    const std::string after = test::ReadBytes(path);
    EXPECT_EQ(after.substr(after.size() - kAudio.size()), kAudio);
    EXPECT_EQ(Python(dir, kReadBack, path), "4|Кино|Band|Motörhead live|1999|Rock|5|eng:=Nice|-\n");
}

// An empty text takes the field's frame out; track 0 takes the track out.
TEST(WriteId3v2Tag, EmptyTextRemovesTheFrame)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    TagWithMutagen(dir, path, 4, 500);
    Write(path, AllFields());
    TId3v2Edits clear;
    clear.title = "";
    clear.comment = "";
    clear.track = 0;
    Write(path, clear);
    const std::string read = Python(dir, kReadBack, path);
    EXPECT_EQ(read.substr(0, read.rfind('|')), "4|-|Band|Motörhead live|1999|Rock|-|eng:note=Stays");
}

// A tag that cannot be walked to its end is left alone: a rewrite would
// lose the frames behind the break.
TEST(WriteId3v2Tag, DamagedTagIsRefusedAndKept)
{
    const std::string frames = "TIT2\0\0\0\x05\0\0\0Song"s + "TPE1\0\0\x7F\x00\0\0\0Band"s;  // a size past the end
    const std::string cases[] = {
        "ID3\x03\0\0\0\0\0"s + static_cast<char>(frames.size() + 10) + frames + std::string(10, '\0'),
        "ID3\x03\0\0\0\0\x7F\x7F"s + "TIT2\0\0\0\x05\0\0\0Song"s,  // claims more than the file
    };
    for (const std::string& tag : cases) {
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        test::WriteBytes(path, tag + kAudio.substr(0, 100));
        try {
            Write(path, AllFields());
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        }
        EXPECT_EQ(test::ReadBytes(path), tag + kAudio.substr(0, 100));
    }
}

// A full disk while the copy is written leaves the old file.
TEST(WriteId3v2Tag, FullDiskDuringTheCopyLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir / "a.mp3";
    TagWithMutagen(dir, path, 3, 0);
    const std::string before = test::ReadBytes(path);
    TId3v2Edits edits;
    edits.title = std::string(300, 'x');
    {
        test::FileSizeLimit limit(before.size() / 2);
        try {
            Write(path, edits);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), kIoDiskFull);
        }
    }
    EXPECT_EQ(test::ReadBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);  // and script.py
}

// A writer killed at each step of a growing rewrite leaves the old file or
// the new one, whole.
TEST(WriteId3v2Tag, KilledAtEveryStepOfAGrowingRewrite)
{
    const SafeWriteStep steps[] = {SafeWriteStep::TempCreated, SafeWriteStep::TempWritten, SafeWriteStep::TempSynced,
                                   SafeWriteStep::Linked,      SafeWriteStep::Renamed,     SafeWriteStep::FolderSynced};
    test::TempDir base;
    const std::string model = base / "model.mp3";
    TagWithMutagen(base, model, 3, 0);
    const std::string before = test::ReadBytes(model);
    TId3v2Edits edits;
    edits.title = std::string(300, 'x');
    Write(model, edits);
    const std::string after = test::ReadBytes(model);

    for (const SafeWriteStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        test::WriteBytes(path, before);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TWritableFile song = TWritableFile::Open(path);
                WriteId3v2Tag(song, edits, false, [step](SafeWriteStep done) {
                    if (done == step)
                        ::kill(::getpid(), SIGKILL);
                });
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);  // the step is not on this way (an unnamed copy needs no temporary name)
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = test::ReadBytes(path);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, after);
            continue;
        }
        const bool renamed = step == SafeWriteStep::Renamed || step == SafeWriteStep::FolderSynced;
        EXPECT_EQ(now, renamed ? after : before);
    }
}

// Written in place through pending flushes, more songs than one batch:
// each holds its new tag, and the flushes raise nothing.
TEST(WriteId3v2Tag, PendingFlushesOverManySongs)
{
    test::TempDir dir;
    const std::string model = dir / "model.mp3";
    TagWithMutagen(dir, model, 3, 500);
    const std::string before = test::ReadBytes(model);
    TId3v2Edits edits;
    edits.title = "Same";
    std::vector<std::string> paths;
    {
        TPendingFlushes pending;
        for (int i = 0; i < 70; ++i) {
            paths.push_back(dir / ("s" + std::to_string(i) + ".mp3"));
            test::WriteBytes(paths.back(), before);
            TWritableFile song = TWritableFile::Open(paths.back());
            uint64_t size = 0;
            std::optional<TId3v2Tag> tag = ReadId3v2TagForEdit(song.file(), &size);
            EXPECT_FALSE(WriteId3v2Tag(song, std::move(tag), size, edits, false, {}, &pending).throughCopy);
        }
        EXPECT_NO_THROW(pending.FlushAll());
    }
    for (const std::string& path : paths) {
        const auto tag = TagOf(test::ReadBytes(path));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->frames.front().raw, RenderId3v2TextFrame(3, "TIT2", "Same"));
    }
}

// Tags made by eyeD3 (2.3 and 2.4, with a cover): the edits are read back by
// mutagen and the cover keeps its bytes.
TEST(WriteId3v2Tag, EyeD3TagsTakeTheEdits)
{
    for (const std::string version : {"--to-v2.3", "--to-v2.4"}) {
        SCOPED_TRACE(version);
        test::TempDir dir;
        const std::string path = dir / "a.mp3";
        test::WriteBytes(path, kAudio);
        std::string jpeg = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"s;
        jpeg.resize(3000, '\x33');
        test::WriteBytes(dir / "c.jpg", jpeg);
        Output("eyeD3 " + version + " -t Old -a 'Старый' -c Alt --add-image '" + (dir / "c.jpg") +
               ":FRONT_COVER' '" + path + "' >/dev/null 2>&1");
        const std::string before = test::ReadBytes(path);
        TId3v2Edits edits;
        edits.title = "Ça plane pour moi";
        edits.comment = "Neu";
        Write(path, edits);
        const std::string after = test::ReadBytes(path);
        EXPECT_EQ(after.substr(after.size() - kAudio.size()), kAudio);
        const auto oldTag = TagOf(before), newTag = TagOf(after);
        ASSERT_TRUE(oldTag && newTag);
        ExpectOthersKept(*oldTag, *newTag, {"TIT2", "COMM"});
        EXPECT_EQ(Python(dir,
                         "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                         "print(t['TIT2'].text[0], t['TPE1'].text[0], t.getall('COMM')[0].text[0],\n"
                         "      len(t.getall('APIC')[0].data), sep='|')\n",
                         path),
                  "Ça plane pour moi|Старый|Neu|3000\n");
    }
}

} // namespace
} // namespace pellucon
