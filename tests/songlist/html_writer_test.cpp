/*
 * Checks the HTML song list byte for byte: small song records go into a private list file,
 * HTMLwrite turns them into songs.htm in a fresh folder, and the test reads that page back and
 * compares it. Marker templates make the order of fragments and field texts visible in the result.
 * The run state carries the output folder, code page, song count and last author between a test
 * and the writer, so a test that uses one state for several runs must mind what the earlier run
 * left there. Later tests cover unchanged, failing and read-only targets.
 */
#include "songlist/ListWriters.h"

#include "platform/IoError.h"
#include "settings/StoredSettings.h"
#include "songlist/RunOptionsFromSettings.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pellucon {
namespace {

// Filled by position in braces, so the order of the fields matters to the tests: {"A", "x"} gives
// author and title and leaves an MP3 of 1000 bytes at /m/a.mp3.
struct Song {
    std::string author, title;
    std::string type = "MP3";
    std::string fileName = "/m/a.mp3";
    int64_t size = 1000;
};

TSongRecord Make(const Song& s)
{
    TSongRecord r;
    r.SetText(TSongField::Folder, "/m/");
    r.SetText(TSongField::Author, s.author);
    r.SetText(TSongField::Album, "Album");
    r.SetText(TSongField::Title, s.title);
    r.SetText(TSongField::FileName, s.fileName);
    // A VQF song gets the fixed link name "a.vql", which differs from its file name, so a row
    // shows whether the stream or the file name was used. For other types both texts are the same.
    r.SetText(TSongField::Stream, s.type == "VQF" ? "a.vql" : s.fileName);
    r.SetText(TSongField::Copyright, "(c)");
    r.SetText(TSongField::Comment, "Comment");
    r.SetText(TSongField::SongType, s.type);
    r.SetText(TSongField::TimeBps, "[04:10,128kbit/s]");
    r.SetFileSize(s.size);
    return r;
}

// Marker templates: every fragment names itself, so the output shows the
// order of fragments and choices at a glance.
TListTemplates Markers(const std::vector<std::string>& schoice, const std::vector<std::string>& tchoice)
{
    TListTemplates t;
    // Eight fragments enclose seven choices: fragment 1, choice 1, fragment 2 and so on up to
    // fragment 8.
    for (std::size_t k = 0; k < 8; ++k) {
        t.song[k] = "s" + std::to_string(k + 1);
        t.title[k] = "t" + std::to_string(k + 1);
    }
    for (std::size_t k = 0; k < 7; ++k) {
        // Places beyond the given choices become "none", which yields no text. Markers({"title"},
        // {}) therefore gives a song row of s1, the title, then s2 to s8 with nothing between
        // them.
        t.schoice[k] = k < schoice.size() ? schoice[k] : "none";
        t.tchoice[k] = k < tchoice.size() ? tchoice[k] : "none";
    }
    return t;
}

// Runs HTMLwrite over the songs into a fresh folder; answers songs.htm.
std::string Write(const std::vector<Song>& songs, const TListTemplates& templates, bool headers,
                  TRunState& state)
{
    // The folder belongs to this call, so the page has to be read before returning. Callers get
    // the bytes and never a path.
    test::TempDir out;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    for (const Song& s : songs)
        list.Append(Make(s));
    HTMLwrite(state, list, templates, headers);
    return test::ReadBytes(out / "songs.htm");
}

// For tests that do not look at the state afterwards. The new state has an empty LastAuthor, so
// the first song with an author opens a header.
std::string Write(const std::vector<Song>& songs, const TListTemplates& templates, bool headers)
{
    TRunState state;
    return Write(songs, templates, headers, state);
}

// Lines end in CR LF whatever the platform, and the comparisons are on raw bytes, so a bare LF
// would fail them.
const std::string kHead = "<meta charset=\"utf-8\">\r\n<body>\r\n<table width=\"100%\">\r\n";
const std::string kTail = "</table>\r\n</body>\r\n";

TEST(HtmlWriter, EmptyListIsTheCharsetAndFourLines)
{
    TRunState state;
    // A stale count from an earlier run: the writer must set it to 0 itself even when there is no
    // song to count.
    state.SongCount = 7;
    EXPECT_EQ(Write({}, Markers({}, {}), true, state), kHead + kTail);
    EXPECT_EQ(state.SongCount, 0);
}

TEST(HtmlWriter, HeaderOpensEveryRunOfOneAuthor)
{
    const TListTemplates t = Markers({"title"}, {"author"});
    const std::vector<Song> songs = {{"A", "x"}, {"A", "y"}, {"B", "z"}};
    // The line break after the fifth fragment is part of each song row; header rows have none.
    const auto song = [](const std::string& title) {
        return "<tr>s1" + title + "s2s3s4s5\r\ns6s7s8</tr>\r\n";
    };
    const auto header = [](const std::string& author) {
        return "<tr>t1" + author + "t2t3t4t5t6t7t8</tr>\r\n";
    };

    // LastAuthor starts empty, so "A" opens a header, the second "A" does not, and "B" opens the
    // next one. "B" then stays in the state after the run.
    TRunState on;
    EXPECT_EQ(Write(songs, t, true, on),
              kHead + header("A") + song("x") + song("y") + header("B") + song("z") + kTail);
    EXPECT_EQ(on.SongCount, 3);
    EXPECT_EQ(on.LastAuthor, "B");

    TRunState off;
    off.LastAuthor = "kept";
    EXPECT_EQ(Write(songs, t, false, off), kHead + song("x") + song("y") + song("z") + kTail);
    EXPECT_EQ(off.LastAuthor, "kept");  // neither compared nor changed

    // An empty first author equals the empty LastAuthor of a new run.
    TRunState fresh;
    // The song by "" gets no header because nothing changed from the start value; "C" is the first
    // change and opens one.
    EXPECT_EQ(Write({{"", "x"}, {"C", "y"}}, t, true, fresh),
              kHead + song("x") + header("C") + song("y") + kTail);
}

TEST(HtmlWriter, FieldChoicesFillTheSevenPlacesInOrder)
{
    // Every place of both rows, and "number" in a header giving the number of
    // the song that follows it.
    const TListTemplates t = Markers({"number", "stream", "title", "time/bps", "type", "filename", "filesize"},
                                     {"number", "album", "copyright", "comment", "type", "Title", "bogus"});
    // Sizes 11, 22 and 33 and the numbered file names differ per song, so a text taken from the
    // wrong record would show.
    const std::string out = Write({{"A", "x", "MP3", "/m/1.mp3", 11}, {"A", "y", "VQF", "/m/2.vqf", 22},
                                   {"B", "z", "MP3", "/m/3.mp3", 33}},
                                  t, true);
    // Digits of a value run into the marker names: "t11t2" is t1, number 1, t2, and "s711s8" is
    // s7, size 11, s8. The second header has number 3, as it precedes the third song. "Title" and
    // "bogus" leave their places empty.
    EXPECT_EQ(out, kHead +
                       "<tr>t11t2Albumt3(c)t4Commentt5MP3t6t7t8</tr>\r\n"
                       "<tr>s11s2/m/1.mp3s3xs4[04:10,128kbit/s]s5\r\nMP3s6/m/1.mp3s711s8</tr>\r\n"
                       "<tr>s12s2a.vqls3ys4[04:10,128kbit/s]s5\r\nVQFs6/m/2.vqfs722s8</tr>\r\n"
                       "<tr>t13t2Albumt3(c)t4Commentt5MP3t6t7t8</tr>\r\n"
                       "<tr>s13s2/m/3.mp3s3zs4[04:10,128kbit/s]s5\r\nMP3s6/m/3.mp3s733s8</tr>\r\n" +
                       kTail);
}

TEST(HtmlWriter, ChoiceTextByName)
{
    // The size is the largest signed 32-bit value, which must come out with all its digits.
    const TSongRecord r = Make({"Band", "Song", "VQF", "/m/Song.vqf", 2147483647});
    // Names match exactly: a capital letter or a trailing space makes a choice unknown, and an
    // unknown choice gives an empty text instead of an error. The number comes from the argument
    // 42, not from the record.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"title", "Song"},       {"author", "Band"},          {"album", "Album"},
        {"time/bps", "[04:10,128kbit/s]"}, {"copyright", "(c)"}, {"comment", "Comment"},
        {"stream", "a.vql"},     {"filename", "/m/Song.vqf"}, {"filesize", "2147483647"},
        {"number", "42"},        {"type", "VQF"},             {"none", ""},
        {"Title", ""},           {"title ", ""},              {"", ""},
    };
    for (const auto& [choice, text] : cases)
        EXPECT_EQ(ChoiceText(choice, r, 42), text) << choice;
}

TEST(HtmlWriter, SongTextsAreEscapedAndFragmentsWrittenAsTyped)
{
    TListTemplates t = Markers({"title", "author", "filename"}, {"author"});
    // Template text is markup, so its quotes and its bare ampersand must reach the page unchanged,
    // while the same characters in a song's text become entities.
    t.song[0] = "<td a=\"&x\">";
    const std::string out = Write({{"Tom & \"Jerry\"", "<b>&", "MP3", "/m/a<b>.mp3"}}, t, true);
    EXPECT_EQ(out, kHead + "<tr>t1Tom &amp; &quot;Jerry&quot;t2t3t4t5t6t7t8</tr>\r\n"
                           "<tr><td a=\"&x\">&lt;b&gt;&amp;s2Tom &amp; &quot;Jerry&quot;s3/m/a&lt;b&gt;.mp3s4s5\r\n"
                           "s6s7s8</tr>\r\n" +
                       kTail);
    // A single quote ends a single-quoted attribute just as well.
    EXPECT_NE(Write({{"A", "It's \" onmouseover='x"}}, t, false).find("It&#39;s &quot; onmouseover=&#39;x"),
              std::string::npos);
    // Letters beyond ASCII stay the UTF-8 they are.
    EXPECT_NE(Write({{"A", "\xD0\x9F\xD1\x80\xD0\xB8"}}, t, false).find("\xD0\x9F\xD1\x80\xD0\xB8"),
              std::string::npos);
}

// File names and streams: bytes that are no UTF-8 are percent-encoded, UTF-8
// stays; a first segment with a colon (a scheme to a browser) gets "./".
TEST(HtmlWriter, PathTextsAreSafeLinks)
{
    const TListTemplates t = Markers({"filename", "stream", "title"}, {});
    // In the second case one stray byte makes the whole name invalid as UTF-8: the path keeps its
    // valid pair and encodes only E0, but the title made from the name is read through the code
    // page, giving three letters for the three bytes. In the last case the colon is in the second
    // segment, so no "./" is added, and C0 AF counts as invalid UTF-8.
    const struct {
        std::string fileName, stream, title;
        std::string shown;
    } cases[] = {
        {"/m/\xE0\xE1/a.mp3", "/m/\xE0\xE1/a.mp3", "\xE0", "/m/%E0%E1/a.mp3s2/m/%E0%E1/a.mp3s3\xE0"},
        {"/m/\xD0\x9F\xE0.mp3", "/m/\xD0\x9F\xE0.mp3", "", "/m/\xD0\x9F%E0.mp3s2/m/\xD0\x9F%E0.mp3s3\xD0\xA0\xD1\x9F\xD0\xB0"},
        {"/m/j:a.vqf", "javascript:alert(1).vql", "", "/m/j:a.vqfs2./javascript:alert(1).vqls3j:a"},
        {"/m/a\"b.mp3", "x\xC0\xAF/y:z.vql", "", "/m/a&quot;b.mp3s2x%C0%AF/y:z.vqls3a&quot;b"},
    };
    for (const auto& c : cases) {
        TRunState state;
        test::TempDir out;
        state.OutputDir = out.path() + "/";
        TListFile list = TListFile::CreatePrivate();
        TSongRecord r = Make({"", "", "VQF", c.fileName});
        // Replaces the fixed "a.vql" that Make gives to a VQF song, so that each case can bring
        // its own stream.
        r.SetText(TSongField::Stream, c.stream);
        r.SetText(TSongField::Title, c.title);
        list.Append(r);
        HTMLwrite(state, list, t, false);
        EXPECT_EQ(test::ReadBytes(out / "songs.htm"), kHead + "<tr>s1" + c.shown + "s4s5\r\ns6s7s8</tr>\r\n" + kTail)
            << c.fileName;
    }
}

// A song without a title is shown by its file's name, so its link has a
// text; the record itself keeps the empty title.
TEST(HtmlWriter, EmptyTitleShowsTheFileNameWithoutItsExtension)
{
    const TListTemplates t = Markers({"title", "author"}, {"title"});
    // Only the last extension goes: "x.y.mp3" shows "x.y". A name that is nothing but a dot and
    // letters stays whole, so ".mp3" does not become empty. Names that are not UTF-8 are read
    // through the run's code page: CF F0 is two Cyrillic letters in Cp1251, and E9 is an accented
    // e in Cp1252.
    const struct {
        std::string fileName, title;
        TCodePage page;
        std::string shown;
    } cases[] = {
        {"/m/sub/Some Song.mp3", "", TCodePage::Cp1251, "Some Song"},
        {"/m/a<b>&'.vqf", "", TCodePage::Cp1251, "a&lt;b&gt;&amp;&#39;"},
        {"/m/x.y.mp3", "", TCodePage::Cp1251, "x.y"},
        {"/m/.mp3", "", TCodePage::Cp1251, ".mp3"},
        {"/m/noext", "", TCodePage::Cp1251, "noext"},
        {"/m/\xCF\xF0.mp3", "", TCodePage::Cp1251, "\xD0\x9F\xD1\x80"},
        {"/m/\xE9.mp3", "", TCodePage::Cp1252, "\xC3\xA9"},
        {"/m/file.mp3", "Tagged", TCodePage::Cp1251, "Tagged"},
    };
    for (const auto& c : cases) {
        TRunState state;
        state.CodePage = c.page;
        const std::string out = Write({{"A", c.title, "MP3", c.fileName}}, t, true, state);
        EXPECT_EQ(out, kHead + "<tr>t1" + c.shown + "t2t3t4t5t6t7t8</tr>\r\n<tr>s1" + c.shown +
                           "s2As3s4s5\r\ns6s7s8</tr>\r\n" + kTail)
            << c.fileName;
    }
    // ChoiceText answers with the record's own empty title, so a caller that wants the file name
    // shown must substitute it before or around this call.
    EXPECT_EQ(ChoiceText("title", Make({"A", "", "MP3", "/m/a.mp3"}), 1), "");
}

// Texts are scanned many bytes at a time: a mark at any offset of a long
// text, alone or beside another, is found and escaped (a byte that is no
// UTF-8 or that a URL reads as syntax, in a path, percent-encoded).
TEST(HtmlWriter, MarksAreFoundAtAnyOffsetOfALongText)
{
    // An empty answer also serves as the sign that a character has no entity; the loop below uses
    // it to tell the HTML marks from the others.
    const auto entity = [](char c) -> std::string {
        switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return "";
        }
    };
    // High half of the byte first, then the low half, in capital digits: E0 becomes "%E0" and 1F
    // becomes "%1F". The cast keeps bytes from 80 up from being negative when shifted.
    const auto percent = [](char c) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        return std::string{'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    };
    TRunState state;
    test::TempDir out;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    std::string expected = kHead;
    for (const char mark : {'&', '<', '>', '"', '\'', '\xE0', '%', '#', '?', '\\', '\x01', '\x1F', '\x7F'}) {
        // With 13 marks and 40 offsets this makes 520 songs, all written in one run and compared
        // as one page.
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text(40, 'a');
            text[at] = mark;
            // Never the same place as the first mark, since 6 * at + 3 is odd and so no multiple
            // of 40. Offset 0 pairs with 3, offset 6 with 5, and offset 39 with 36.
            text[(at * 7 + 3) % 40] = mark;  // a second mark, before or after
            const bool html = !entity(mark).empty();
            std::string shownTitle, shownPath;
            for (const char c : text) {
                // Titles change only for the HTML marks; '%', '#' and control characters stay as
                // they are there, though a path encodes them.
                shownTitle += c == mark && html ? entity(mark) : std::string(1, c);
                shownPath += c != mark ? std::string(1, c) : html ? entity(mark) : percent(mark);
            }
            // A byte beyond ASCII is tried in the path only. The title is then "t" and not empty,
            // because an empty one would be replaced by the file's name.
            const bool inPath = static_cast<unsigned char>(mark) >= 0x80;
            TSongRecord r = Make({"", inPath ? "t" : text, "MP3", "/m/" + text});
            list.Append(r);
            expected += "<tr>s1" + (inPath ? std::string("t") : shownTitle) + "s2/m/" + shownPath + "s3s4s5\r\ns6s7s8</tr>\r\n";
        }
    }
    HTMLwrite(state, list, Markers({"title", "filename"}, {}), false);
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"), expected + kTail);
}

// The product's own default templates, as "Restore default" sets them.
TEST(HtmlWriter, BuiltInTemplatesGiveTheDefaultTable)
{
    const TListTemplates t = RunOptionsFromSettings(StoredSettings::BuiltInDefaults(), "/").templates;

    // Both songs share one author, so a single header row is expected. The title of the VQF song
    // links to its stream "a.vql", while its size links to the song file itself.
    const std::string out = Write({{"Band", "Song 1", "MP3", "/music/Band/Song 1.mp3", 4000000},
                                   {"Band", "Song 2", "VQF", "/music/Band/a.vqf", 2400000}},
                                  t, true);
    const std::string expected =
        "<meta charset=\"utf-8\">\r\n"
        "<body>\r\n"
        "<table width=\"100%\">\r\n"
        "<tr><td colspan=4 bgcolor=\"#ffebcd\"><font face=\"helvetica,arial\" size=2>Band"
        "</font></td><td width=80 bgcolor=\"#ffebcd\"><font face=\"helvetica,arial\" size=2><center>Download</font></td>"
        "</tr>\r\n"
        "<tr><td align=\"right\"><font face=\"helvetica,arial\" size=2>1.</td><td><a href = \"/music/Band/Song 1.mp3\">"
        "<font face=\"helvetica,arial\" size=2>Song 1</a></td><td align=\"right\"><font face=\"helvetica,arial\" size=2>"
        "[04:10,128kbit/s]</td><td><font color=\"#DD55AA\" face=\"helvetica,arial\" size=2><b>\r\n"
        "MP3</b></td><td align=\"center\"><font face=\"helvetica,arial\" size=2><a href=\"/music/Band/Song 1.mp3\">"
        "4000000</a></td></tr>\r\n"
        "<tr><td align=\"right\"><font face=\"helvetica,arial\" size=2>2.</td><td><a href = \"a.vql\">"
        "<font face=\"helvetica,arial\" size=2>Song 2</a></td><td align=\"right\"><font face=\"helvetica,arial\" size=2>"
        "[04:10,128kbit/s]</td><td><font color=\"#DD55AA\" face=\"helvetica,arial\" size=2><b>\r\n"
        "VQF</b></td><td align=\"center\"><font face=\"helvetica,arial\" size=2><a href=\"/music/Band/a.vqf\">"
        "2400000</a></td></tr>\r\n"
        "</table>\r\n"
        "</body>\r\n";
    EXPECT_EQ(out, expected);
}

TEST(HtmlWriter, ReplacesAnOldListAndLargeListsComeOutWhole)
{
    test::TempDir out;
    // The old file of 1 MiB is longer than the new list, which comes to about 740 KB, so any old
    // bytes left at the end would show.
    test::WriteBytes(out / "songs.htm", std::string(1 << 20, 'x'));
    TRunState state;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    constexpr int kSongs = 20000;  // several buffers of output
    for (int n = 0; n < kSongs; ++n)
        list.Append(Make({"A" + std::to_string(n / 10), "x"}));
    HTMLwrite(state, list, Markers({"number"}, {"author"}), true);
    std::string expected = kHead;
    for (int n = 0; n < kSongs; ++n) {
        // Ten songs in a row share an author: songs 1 to 10 belong to "A0", and the header for
        // "A1" stands before song 11.
        if (n % 10 == 0)
            expected += "<tr>t1A" + std::to_string(n / 10) + "t2t3t4t5t6t7t8</tr>\r\n";
        expected += "<tr>s1" + std::to_string(n + 1) + "s2s3s4s5\r\ns6s7s8</tr>\r\n";
    }
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"), expected + kTail);
    EXPECT_EQ(state.SongCount, kSongs);
}

// A list made again that comes out the same is left in place, untouched; one
// that differs anywhere, or only in its length, replaces it.
TEST(HtmlWriter, UnchangedListIsNotWrittenOver)
{
    test::TempDir out;
    TRunState state;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    for (int n = 0; n < 3000; ++n)  // several buffers of output
        list.Append(Make({"A", "x" + std::to_string(n)}));
    const TListTemplates t = Markers({"title"}, {"author"});
    // The state is shared by all the runs here. Without the clearing, LastAuthor would still be
    // "A" from the run before, the header row would be missing, and the page would differ for that
    // reason alone.
    const auto write = [&] {
        state.LastAuthor.clear();  // as every run starts
        HTMLwrite(state, list, t, true);
    };
    write();
    const std::string page = test::ReadBytes(out / "songs.htm");
    struct stat before {};
    ASSERT_EQ(::stat((out / "songs.htm").c_str(), &before), 0);
    write();
    struct stat after {};
    ASSERT_EQ(::stat((out / "songs.htm").c_str(), &after), 0);
    // A new file put in the old one's place would have another inode, so an equal number shows
    // that no replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // One byte short, one byte long, and equal in length with a different first byte: comparing
    // only sizes, or only the common part, would miss one of them.
    for (const std::string& old : {page.substr(0, page.size() - 1), page + "x", "y" + page.substr(1)}) {
        test::WriteBytes(out / "songs.htm", old);
        write();
        EXPECT_EQ(test::ReadBytes(out / "songs.htm"), page);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        names.push_back(entry.path().filename().string());
    // After several runs, with and without a replacement, no working file may remain beside the
    // list.
    EXPECT_EQ(names, std::vector<std::string>{"songs.htm"});
}

TEST(HtmlWriter, MissingOutputFolderIsFileNotFound)
{
    test::TempDir out;
    TRunState state;
    state.OutputDir = out / "missing/";
    TListFile list = TListFile::CreatePrivate();
    try {
        // The list is empty, so the error has to come from the output file and not from any song.
        // The path reported is that of songs.htm, whatever name the writer works under.
        HTMLwrite(state, list, Markers({}, {}), true);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), out / "missing/songs.htm");
    }
}

TEST(HtmlWriter, FailedWriteLeavesThePreviousListAsItWas)
{
    test::TempDir out;
    const std::string old = "<body>previous list</body>\r\n";
    test::WriteBytes(out / "songs.htm", old);
    ::chmod((out / "songs.htm").c_str(), 0640);
    TRunState state;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    // The rows alone come to about 77,000 bytes, more than the 65,536 allowed below. With much
    // fewer songs the list would fit and no error would be thrown.
    for (int k = 0; k < 2000; ++k)
        list.Append(Make({"Band", "Title " + std::to_string(k)}));
    {
        // A full disk after 64 KB: the new list cannot be completed.
        test::FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(HTMLwrite(state, list, Markers({"title"}, {"author"}), true), EInOutError);
    }
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"songs.htm"});  // no half-written copy stays

    // A list the user made read-only is not replaced.
    ::chmod((out / "songs.htm").c_str(), 0444);
    // Renaming over a file needs rights on its folder and not on the file, so mode 0444 alone
    // would not stop a replacement done that way. The refusal must hold however the new list is
    // put in place.
    try {
        HTMLwrite(state, list, Markers({"title"}, {"author"}), true);
        ADD_FAILURE() << "a read-only list was replaced";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoAccessDenied);
    }
    EXPECT_EQ(test::ReadBytes(out / "songs.htm"), old);
    ::chmod((out / "songs.htm").c_str(), 0640);

    // A complete list takes the old one's place and keeps its mode.
    HTMLwrite(state, list, Markers({"title"}, {"author"}), true);
    EXPECT_NE(test::ReadBytes(out / "songs.htm"), old);
    struct stat st {};
    ASSERT_EQ(::stat((out / "songs.htm").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions. 0640 differs from the 0644 a
    // new file commonly gets, so a mode that was not carried over would show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

} // namespace
} // namespace pellucon
