#include "songlist/ListWriters.h"

#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pellucon {
namespace {

struct Song {
    std::string author, title;
    std::string fileName = "/music/A.MP3";
    int64_t size = 1000;
    std::string timeBps = "[00:01,128kbit/s]";
};

TSongRecord Make(const Song& s)
{
    TSongRecord r;
    r.SetText(TSongField::Folder, "/music/");
    r.SetText(TSongField::Author, s.author);
    r.SetText(TSongField::Title, s.title);
    r.SetText(TSongField::FileName, s.fileName);
    r.SetText(TSongField::SongType, "MP3");
    r.SetText(TSongField::TimeBps, s.timeBps);
    r.SetFileSize(s.size);
    return r;
}

std::string Write(const std::vector<Song>& songs, bool headers, TRunState& state)
{
    test::TempDir out;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    for (const Song& s : songs)
        list.Append(Make(s));
    TEXTwrite(state, list, headers);
    return test::ReadBytes(out / "songs.bbs");
}

std::string Write(const std::vector<Song>& songs, bool headers)
{
    TRunState state;
    return Write(songs, headers, state);
}

std::string Bytes(std::size_t n, int byte) { return std::string(n, static_cast<char>(byte)); }

// The six lines that open an author group, from the byte table.
std::string Banner(const std::string& author37)
{
    const std::string top = Bytes(19, 0xCD) + Bytes(1, 0xD1) + Bytes(39, 0xCD) + Bytes(1, 0xD1) + Bytes(19, 0xCD);
    const std::string start = "  " + Bytes(4, 0xB0) + Bytes(4, 0xB1) + Bytes(4, 0xB2) + Bytes(4, 0xDB) + " " +
                              Bytes(1, 0xB3) + " ";
    const std::string end = " " + Bytes(1, 0xB3) + " " + Bytes(4, 0xDB) + Bytes(4, 0xB2) + Bytes(4, 0xB1) +
                            Bytes(4, 0xB0);
    const std::string bottom = Bytes(19, 0xC4) + Bytes(1, 0xC1) + Bytes(39, 0xC4) + Bytes(1, 0xC1) + Bytes(19, 0xC4);
    const std::string heading = "File Name       Size   Description of song                      Properties";
    EXPECT_EQ(author37.size(), 37u);
    EXPECT_EQ((start + author37 + end).size(), 77u);
    return "\r\n" + top + "\r\n" + start + author37 + end + "\r\n" + bottom + "\r\n" + heading + "\r\n" +
           Bytes(79, 0xCD) + "\r\n";
}

std::string Padded(const std::string& text, std::size_t width)
{
    return text + std::string(width - text.size(), ' ');
}

// A song line of the common test songs: A.MP3, 1000 bytes, one second.
std::string Line(const std::string& description)
{
    return Padded("A.MP3", 14) + "   1000  " + Padded(description, 38) + " " + "[00:01,128kbit/s]\r\n";
}

// Control characters of names and tags (an ESC sequence in a tag, a line
// break in a file name) come out as "?": rows stay whole and nothing reaches
// the reader's terminal.
TEST(TextWriter, ControlCharactersBecomeQuestionMarks)
{
    const std::string out = Write({{"Band\t\x7F", "Song \x1B[2J\x1B]0;x\x07", "/m/a\r\nb\x01.mp3"},
                                   {"Band\t\x7F", "B\nC"}},
                                  true);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte == '\r')
            EXPECT_EQ(out[i + 1], '\n') << i;
        else if (byte == '\n')
            EXPECT_EQ(out[i - 1], '\r') << i;
        else
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << i;
    }
    EXPECT_EQ(out, Banner(Padded("Band??", 37)) +
                       Padded("a??b?.mp3", 14) + "   1000  " + Padded("Song ?[2J?]0;x?", 38) + " [00:01,128kbit/s]\r\n" +
                       Line("B?C"));
}

TEST(TextWriter, EmptyListGivesAnEmptyFile)
{
    TRunState state;
    state.SongCount = 5;
    EXPECT_EQ(Write({}, true, state), "");
    EXPECT_EQ(state.SongCount, 0);
}

TEST(TextWriter, BannerOpensEveryAuthorGroup)
{
    TRunState state;
    EXPECT_EQ(Write({{"A", "x"}, {"A", "y"}, {"B", "z"}}, true, state),
              Banner(Padded("A", 37)) + Line("x") + Line("y") + Banner(Padded("B", 37)) + Line("z"));
    EXPECT_EQ(state.SongCount, 3);
    EXPECT_EQ(state.LastAuthor, "B");

    // An empty first author is no change: no banner.
    EXPECT_EQ(Write({{"", "x"}, {"B", "y"}}, true), Line("x") + Banner(Padded("B", 37)) + Line("y"));
    // Exactly 37 characters: neither cut nor padded; 38: cut.
    const std::string a37(37, 'a');
    EXPECT_EQ(Write({{a37, "x"}}, true), Banner(a37) + Line("x"));
    EXPECT_EQ(Write({{a37 + "b", "x"}}, true), Banner(a37) + Line("x"));
}

TEST(TextWriter, SongLineColumns)
{
    // Name in 1-14, size right-aligned in 15-21, description in 24-61,
    // duration and bit rate right-aligned in 63-79.
    const std::string track = Write({{"", "Song", "/Music/TRACK01.MP3", 3456789, "[03:36,128kbit/s]"}}, true);
    EXPECT_EQ(track, "TRACK01.MP3   3456789  Song                                   [03:36,128kbit/s]\r\n");
    EXPECT_EQ(track.size(), 79u + 2);

    struct Case {
        Song song;
        std::string line;
    };
    const Case cases[] = {
        // A size of eight digits or more takes the second blank after it,
        // then columns of the description; so does a time text over 17
        // characters: the row stays 79 wide. A long name goes on a line of
        // its own.
        {{"", "x", "/m/A.MP3", 10000000}, Padded("A.MP3", 14) + "10000000 " + Padded("x", 38) + " [00:01,128kbit/s]"},
        {{"", std::string(40, 't'), "/m/A.MP3", 1234567890, "[100:00,128kbit/s]"},
         Padded("A.MP3", 14) + "1234567890 " + std::string(35, 't') + " [100:00,128kbit/s]"},
        {{"", "x", "/m/A Rather Long Name.mp3", 5},
         "A Rather Long Name.mp3\r\n" + Padded("", 14) + "      5  " + Padded("x", 38) + " [00:01,128kbit/s]"},
        {{"", "x", "/m/A.MP3", 5, "[100:00,128kbit/s]"}, Padded("A.MP3", 14) + "      5  " + Padded("x", 37) + " [100:00,128kbit/s]"},
        {{"", "x", "/m/A.MP3", 5, "[00:00,0kbit/s]"}, Padded("A.MP3", 14) + "      5  " + Padded("x", 38) + "   [00:00,0kbit/s]"},
        // The description is cut to 38; a name without a folder stays whole.
        {{"", std::string(40, 't'), "A.MP3", 0}, Padded("A.MP3", 14) + "      0  " + std::string(38, 't') + " [00:01,128kbit/s]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Write({c.song}, true), c.line + "\r\n") << c.line;
}

// A name wider than its 14 columns is written on the line before its row
// (cut to 79 columns), whose name field stays blank: over long Cyrillic and
// Western names, with and without banners, no line is wider than 79 bytes.
TEST(TextWriter, LongNamesGoOnALineOfTheirOwn)
{
    const std::string cyrillicLetter = "\xD0\x96";  // one byte (0x86) in code page 866
    const std::string row = "      7  " + Padded("x", 38) + " [00:01,128kbit/s]\r\n";
    struct Case {
        std::string name;  // as on disk, UTF-8
        std::string shown; // the list's bytes
    };
    const Case cases[] = {
        {std::string(14, 'n'), std::string(14, 'n') + row},
        {std::string(15, 'n'), std::string(15, 'n') + "\r\n" + Padded("", 14) + row},
        {std::string(79, 'w'), std::string(79, 'w') + "\r\n" + Padded("", 14) + row},
        {std::string(200, 'w'), std::string(79, 'w') + "\r\n" + Padded("", 14) + row},
        {[&] { std::string n; for (int i = 0; i < 14; ++i) n += cyrillicLetter; return n; }(),
         std::string(14, '\x86') + row},
        {[&] { std::string n; for (int i = 0; i < 120; ++i) n += cyrillicLetter; return n; }(),
         std::string(79, '\x86') + "\r\n" + Padded("", 14) + row},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Write({{"", "x", "/m/" + c.name, 7}}, true), c.shown) << c.name.size();

    for (const bool headers : {true, false}) {
        // Names (and titles, authors) of one word up to 30 words.
        std::vector<Song> songs;
        std::string russian, western;
        for (int words = 1; words <= 30; ++words) {
            russian += "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";
            western += "Caf\xC3\xA9 M\xC3\xBCller ";
            songs.push_back({"Band " + std::to_string(words / 4), russian, "/m/" + russian + ".mp3", 7});
            songs.push_back({"Band " + std::to_string(words / 4), western, "/m/" + western + ".vqf", 9999999});
            // Big files and songs over 100 minutes.
            songs.push_back({"Band " + std::to_string(words / 4), western, "/m/w" + std::to_string(words) + ".mp3",
                             int64_t{12345678} * words, words % 2 ? "[123:45,320kbit/s]" : "[00:01,128kbit/s]"});
        }
        for (const TCodePage page : {TCodePage::Cp1251, TCodePage::Cp1252}) {
            TRunState state;
            state.CodePage = page;
            const std::string out = Write(songs, headers, state);
            std::size_t start = 0, lines = 0;
            for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines)
                EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
            EXPECT_EQ(start, out.size());
            EXPECT_GT(lines, songs.size());
        }
    }
}

TEST(TextWriter, InlineAuthorPrecedesTheTitle)
{
    EXPECT_EQ(Write({{"Band", "Song"}, {"Band", "Two"}}, false), Line("Band: Song") + Line("Band: Two"));
    // Cut to 37 only where the author changes, so the first song of a long
    // author shows 37 of its characters and ":", the later ones its first 38
    // (the description's width). Trailing blanks go.
    const std::string longAuthor = std::string(36, 'a') + "bcd";
    EXPECT_EQ(Write({{longAuthor, "S"}, {longAuthor, "S"}, {"Pad   ", "S"}}, false),
              Line(std::string(36, 'a') + "b:") + Line(std::string(36, 'a') + "bc") + Line("Pad: S"));
}

TEST(TextWriter, CyrillicComesOutInCodePage866)
{
    // UTF-8 of a six-letter Russian word (Windows-1251 CF F0 E8 E2 E5 F2), in
    // author, title and file name alike; capital and small IO keep their
    // Windows-1251 bytes A8 and B8; what Windows-1251 lacks becomes "?".
    const std::string word = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2";
    const std::string out =
        Write({{word, word + " \xD0\x81\xD1\x91 \xE4\xB8\xAD", "/m/" + word + ".mp3", 7}}, true);
    EXPECT_EQ(out, Banner(Padded(dos, 37)) + Padded(dos + ".mp3", 14) + "      7  " +
                       Padded(dos + " \xA8\xB8 ?", 38) + " [00:01,128kbit/s]\r\n");

    // A file name whose bytes are not UTF-8 is taken as Windows-1251; only
    // the name itself counts, not the folder it stands in.
    EXPECT_EQ(Write({{"", "x", "/m/\xCF\xF0.mp3", 7}}, true),
              Padded("\x8F\xE0.mp3", 14) + "      7  " + Padded("x", 38) + " [00:01,128kbit/s]\r\n");
    EXPECT_EQ(Write({{"", "x", "/\xCF\xF0/" + word + ".mp3", 7}}, true),
              Padded(dos + ".mp3", 14) + "      7  " + Padded("x", 38) + " [00:01,128kbit/s]\r\n");

    TRunState state;
    Write({{word, "x"}}, true, state);
    EXPECT_EQ(state.LastAuthor, dos);  // the mapped author
}

TEST(TextWriter, WesternTagsComeOutInCodePage437)
{
    // With Windows-1252 tags the same writer speaks code page 437: Latin-1
    // letters at their 437 places, what 437 lacks ("€", Cyrillic) as "?"; a
    // file name that is no UTF-8 is read as Windows-1252; the box lines stay.
    TRunState state;
    state.CodePage = TCodePage::Cp1252;
    const std::string out =
        Write({{"Café Müller", "Señor € Привет", "/m/\xE9t\xE9.mp3", 7}}, true, state);
    EXPECT_EQ(out, Banner(Padded("Caf\x82 M\x81ller", 37)) + Padded("\x82t\x82.mp3", 14) + "      7  " +
                       Padded("Se\xA4or ? ??????", 38) + " [00:01,128kbit/s]\r\n");
    EXPECT_EQ(state.LastAuthor, "Caf\x82 M\x81ller");
}

TEST(TextWriter, MissingOutputFolderIsFileNotFound)
{
    test::TempDir out;
    TRunState state;
    state.OutputDir = out / "missing/";
    TListFile list = TListFile::CreatePrivate();
    try {
        TEXTwrite(state, list, true);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), kIoFileNotFound);
        EXPECT_EQ(e.path(), out / "missing/songs.bbs");
    }
}

} // namespace
} // namespace pellucon
