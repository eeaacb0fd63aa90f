// pellucon-tag as a program, on copies of small fixtures: showing (text and
// JSON, parsed back by an independent reader), each field written alone,
// renames that never replace a file, the dry run, refused texts, a failure in
// the middle of a run, and a written tag read back by Debian's mutagen.

#include "formats/Id3v2Fixtures.h"
#include "formats/Vqf.h"
#include "platform/File.h"
#include "songlist/SongFiles.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;
using Result = test::ProgramResult;

// Windows-1251 "Щука" and Latin-1 "Café".
const std::string kPike1251 = "\xD9\xF3\xEA\xE0";
// Kept as bytes because the tags store bytes. \xE9 is "é" in Windows-1252 but "й" in Windows-1251,
// so the shown text reveals which page was used.
const std::string kCafe1252 = "Caf\xE9";

// Gives each test a folder for the songs, which is also the program's current folder, and a
// separate home for the settings. The songs can thus be passed by bare names, and the messages
// repeat these names without a path that changes from run to run.
class PelluconTagTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(home / "config"); }

    Result Run(std::vector<std::string> args, std::vector<std::string> extraEnv = {})
    {
        // The program's path goes in front as argument 0, as the process runner expects the
        // command first.
        args.insert(args.begin(), PELLUCON_TAG_PROGRAM);
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home.path(),
                                        "XDG_CONFIG_HOME=" + (home / "config"), "LC_ALL=C"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return test::RunProgram(args, env, dir.path());
    }

    // For the test's own file access. The program gets the bare name, while the test process has
    // another current folder and needs the full path.
    std::string Path(const std::string& name) const { return dir / name; }

    // Runs the independent JSON reader (Debian's Python) over lines of JSON;
    // answers what the script printed.
    std::string Python(const std::string& script, const std::string& input)
    {
        // Script and input are put beside the songs. A test that compares the folder's listing
        // must therefore not call this before, as in.txt and read.py would show up in it.
        test::WriteBytes(dir / "in.txt", input);
        test::WriteBytes(dir / "read.py", script);
        // The script finds the input's path in sys.argv[1]. Scripts that want a song instead
        // replace "in.txt" in that path with the song's name.
        const Result r = test::RunProgram({"/usr/bin/python3", dir / "read.py", dir / "in.txt"},
                                          {"PATH=/usr/bin:/bin", "PYTHONIOENCODING=utf-8"}, dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    // Runs the program as Run does, under a file size limit (ulimit -f) and
    // an alarm that ends it should it hang; answers how it ended and the
    // time it took.
    struct Limited {
        // Has the form of an ordinary result, but a run ended by a signal has the negative signal
        // number as its exit code.
        Result result;
        std::chrono::steady_clock::duration took;
    };
    Limited RunLimited(std::vector<std::string> args, rlim_t fileSize = RLIM_INFINITY)
    {
        args.insert(args.begin(), PELLUCON_TAG_PROGRAM);
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home.path(),
                                        "XDG_CONFIG_HOME=" + (home / "config"), "LC_ALL=C"};
        // Output goes to files in home, away from the songs, so that it does not appear in Listed.
        // These files are under the size limit too, which must leave room for the messages.
        const std::string out = home / "out", err = home / "err";
        // Built before the fork because it allocates memory, which the child must not do between
        // fork and exec.
        std::vector<char*> argv = test::ArgvPointers(args), envp = test::ArgvPointers(env);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            // Only calls that are safe between fork and exec.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // A child that cannot set itself up ends with 126, and a failed exec with 127. Both
            // differ from the codes the tests expect, so neither passes for an answer of the
            // program.
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir.path().c_str()) != 0)
                ::_exit(126);
            // Writing past the limit raises SIGXFSZ, which by default ends the process. That
            // default is set again in the child because an ignored signal would stay ignored
            // across exec and hide whether the program itself copes with it.
            const rlimit limit{fileSize, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
            ::alarm(3);  // kept across exec
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        Limited run;
        int status = 0;
        ::waitpid(child, &status, 0);
        // Measured around fork, exec and exit, so the time is a little longer than the program's
        // own.
        run.took = std::chrono::steady_clock::now() - start;
        // An exit gives its code, 0 or more, and a signal its negative number. A run that hung and
        // was ended by the alarm thus shows as -SIGALRM and cannot be taken for a plain failure.
        run.result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        run.result.out = test::ReadBytes(out);
        run.result.err = test::ReadBytes(err);
        return run;
    }

    // The folder's entries as `ls -a` lists them, "." and ".." left out.
    std::string Listed()
    {
        // Hidden entries are listed as well, so a leftover copy is found whatever its name. The C
        // locale fixes the order, which the tests compare as one text.
        const Result r = test::RunProgram({"/bin/ls", "-A", dir.path()}, {"LC_ALL=C"}, dir.path());
        return r.out;
    }

    test::TempDir dir, home;
};

TEST_F(PelluconTagTest, ShowsTextsAlignedAndAsJson)
{
    // The texts give neither year nor genre, so the "2001" and "Rock" expected below come from the
    // fixture's tag block.
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000, test::Id3Texts{kPike1251, "Band", "", "note"}));
    test::WriteBytes(Path("b.mp3"), test::Mp3Bytes(3000));
    // The two optional texts tell an absent chunk from an empty one: the file text is there, the
    // album is not and must be shown as "(no ALBM chunk)".
    test::WriteBytes(Path("c.vqf"), test::VqfBytes({"Tale", "", "(c) me", "Teller", std::string("F"), std::nullopt, 97}));
    const Result r = Run({"a.mp3", "b.mp3", "c.vqf"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, so spacing counts: an empty text leaves its label without
    // trailing blanks, and a blank line stands between files but not after the last.
    EXPECT_EQ(r.out,
              "a.mp3\n"
              "  Tags       ID3v1\n"
              "  Title      Щука\n"
              "  Artist     Band\n"
              "  Album\n"
              "  Comment    note\n"
              "  Year       2001\n"
              "  Genre      Rock\n"
              "  Track\n"
              "  Bit rate   128 kbit/s\n"
              "\n"
              "b.mp3\n"
              "  Tag        (none)\n"
              "  Bit rate   128 kbit/s\n"
              "\n"
              "c.vqf\n"
              "  Title      Tale\n"
              "  Artist     Teller\n"
              "  Album      (no ALBM chunk)\n"
              "  Comment\n"
              "  Copyright  (c) me\n"
              "  File text  F\n"
              "  Bit rate   96 kbit/s\n"
              "  Channels   Stereo\n");

    const Result json = Run({"--json", "a.mp3", "c.vqf"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // The output is one JSON object per line. The empty album of a.mp3 prints as nothing and the
    // absent one of c.vqf as None, so the two stay distinct. get is used for keys that one kind of
    // file may not have.
    EXPECT_EQ(Python("import json, sys\n"
                     "for line in open(sys.argv[1], encoding='utf-8'):\n"
                     "    o = json.loads(line)\n"
                     "    print(o['path'], o['type'], o['codepage'], o['title'], o['artist'], o['album'],\n"
                     "          o.get('fileText'), o['bitrate'], o.get('channels'), o.get('tag'), sep='|')\n",
                     json.out),
              "a.mp3|mp3|1251|Щука|Band||None|128|None|True\n"
              "c.vqf|vqf|1251|Tale|Teller|None|F|96|Stereo|None\n");
}

TEST_F(PelluconTagTest, CodePageFromOptionOrSetting)
{
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000, test::Id3Texts{kCafe1252, "", "", ""}));
    // Cuts the Title line out of the output, first dropping what follows its line end and then
    // what precedes the label. Without such a line substr throws and the test fails.
    const auto title = [&](const Result& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out.substr(0, r.out.find('\n', r.out.find("Title")) + 1).substr(r.out.find("Title"));
    };
    // These four runs set the rank: the built-in page is Windows-1251, the option beats it, a
    // setting replaces it, and the option beats the setting too.
    EXPECT_EQ(title(Run({"a.mp3"})), "Title      Cafй\n");
    EXPECT_EQ(title(Run({"--codepage", "1252", "a.mp3"})), "Title      Café\n");
    test::WriteBytes(home / "config/pellucon/settings.ini", "[Settings]\ncodepage=1252\n");
    EXPECT_EQ(title(Run({"a.mp3"})), "Title      Café\n");
    EXPECT_EQ(title(Run({"--codepage=1251", "a.mp3"})), "Title      Cafй\n");

    // Written in the page: "Müller" stored as Latin-1 bytes.
    EXPECT_EQ(Run({"--artist", "Müller", "a.mp3"}).exitCode, 0);
    // The ID3v1 tag is the last 128 bytes, and the artist starts at 33, after the 3-byte mark and
    // 30 bytes of title. The length 7 is given so that the zero after "Müller" is part of the
    // comparison.
    EXPECT_EQ(test::ReadBytes(Path("a.mp3")).substr(3000 - 128 + 33, 7), std::string("M\xFCller\0", 7));
}

TEST_F(PelluconTagTest, AutoCodePageReadsEachTextInItsPageAndWritesByTheLetters)
{
    // One tag with a Western title and a Cyrillic artist: the page has to be chosen for each text,
    // since no single choice for the file would be right.
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000, test::Id3Texts{kCafe1252, kPike1251, "", ""}));
    test::WriteBytes(Path("c.vqf"), test::VqfBytes({"Mot\xF6rhead", "", "", "\xCA\xE8\xED\xEE", std::nullopt,
                                                    std::nullopt, 97}));
    // The name itself is in Windows-1251 bytes. It must open the file unchanged, yet appear as
    // "Ёлка.mp3" in the JSON, which has to be valid UTF-8.
    test::WriteBytes(Path("\xA8\xEB\xEA\xE0.mp3"), test::Mp3Bytes(3000));  // "Ёлка" in Windows-1251
    const Result json = Run({"--codepage", "auto", "--json", "a.mp3", "c.vqf", "\xA8\xEB\xEA\xE0.mp3"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // The code page is reported as "auto", the setting in force, and not as the page found for a
    // single text.
    EXPECT_EQ(Python("import json, sys\n"
                     "for line in open(sys.argv[1], encoding='utf-8'):\n"
                     "    o = json.loads(line)\n"
                     "    print(o['path'], o['codepage'], o.get('title'), o.get('artist'), sep='|')\n",
                     json.out),
              "a.mp3|auto|Café|Щука\n"
              "c.vqf|auto|Motörhead|Кино\n"
              "Ёлка.mp3|auto||\n");  // no tag: empty texts

    test::WriteBytes(home / "config/pellucon/settings.ini", "[Settings]\ncodepage=auto\n");
    const Result shown = Run({"a.mp3"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("  Title      Café\n  Artist     Щука\n"), std::string::npos) << shown.out;

    // Each text given is stored in the page of its letters.
    EXPECT_EQ(Run({"--title", "Мумий Тролль", "--artist", "Motörhead", "a.mp3"}).exitCode, 0);
    const std::string tag = test::ReadBytes(Path("a.mp3")).substr(3000 - 128);
    // "Мумий Тролль" takes 12 bytes in Windows-1251, and the 13th is the zero that ends it. The
    // old title in this field was shorter, so it leaves nothing behind.
    EXPECT_EQ(tag.substr(3, 13), std::string("\xCC\xF3\xEC\xE8\xE9 \xD2\xF0\xEE\xEB\xEB\xFC\0", 13));
    // In the same tag the artist is stored in Windows-1252, where \xF6 is "ö"; Windows-1251 has no
    // such letter.
    EXPECT_EQ(tag.substr(33, 10), std::string("Mot\xF6rhead\0", 10));
}

TEST_F(PelluconTagTest, ShowsId3v2TextsByTheTagOrder)
{
    using test::Frame;
    using test::TextBody;
    // An ID3v2.4 tag with just a title and an artist, both as UTF-8 (encoding byte 3). The missing
    // fields show where the program turns to the other tag.
    const std::string v2 = test::Tag(4, Frame(4, "TIT2", TextBody(3, "Вернись в Сорренто")) +
                                            Frame(4, "TPE1", TextBody(3, "Luciano Pavarotti")), 100);
    // The two tags disagree about the title, and only the ID3v1 tag has a comment, so the output
    // tells the source of each line.
    test::WriteBytes(Path("both.mp3"), v2 + test::Mp3Bytes(3000, test::Id3Texts{"V1 title", "", "", "note"}));
    test::WriteBytes(Path("only.mp3"), v2 + test::Mp3Bytes(3000));
    const Result r = Run({"both.mp3", "only.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The choice is made field by field: title and artist come from ID3v2, while comment, year and
    // genre, which that tag lacks, are filled from ID3v1. In only.mp3 there is nothing to fill
    // them from and they stay empty.
    EXPECT_EQ(r.out,
              "both.mp3\n"
              "  Tags       ID3v2.4 and ID3v1\n"
              "  Title      Вернись в Сорренто\n"
              "  Artist     Luciano Pavarotti\n"
              "  Album\n"
              "  Comment    note\n"
              "  Year       2001\n"
              "  Genre      Rock\n"
              "  Track\n"
              "  Bit rate   128 kbit/s\n"
              "\n"
              "only.mp3\n"
              "  Tags       ID3v2.4\n"
              "  Title      Вернись в Сорренто\n"
              "  Artist     Luciano Pavarotti\n"
              "  Album\n"
              "  Comment\n"
              "  Year\n"
              "  Genre\n"
              "  Track\n"
              "  Bit rate   128 kbit/s\n");
    // Cuts out the Title line, so that the runs below compare the one text on which the two tags
    // differ.
    const auto title = [&](const Result& shown) {
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        return shown.out.substr(0, shown.out.find('\n', shown.out.find("Title")) + 1).substr(shown.out.find("Title"));
    };
    EXPECT_EQ(title(Run({"--tag-order", "id3v1", "both.mp3"})), "Title      V1 title\n");
    test::WriteBytes(home / "config/pellucon/settings.ini", "[Settings]\ntagorder=id3v1\n");
    EXPECT_EQ(title(Run({"both.mp3"})), "Title      V1 title\n");
    EXPECT_EQ(title(Run({"--tag-order=id3v2", "both.mp3"})), "Title      Вернись в Сорренто\n");
    // The setting asks for ID3v1 first, but this file has no such tag. The order is a preference,
    // and the title still comes from the ID3v2 tag.
    EXPECT_EQ(title(Run({"only.mp3"})), "Title      Вернись в Сорренто\n");
    EXPECT_NE(Run({"--tag-order", "v2", "both.mp3"}).exitCode, 0);

    // The option is needed because the settings file written above still puts ID3v1 first.
    const Result json = Run({"--json", "--tag-order", "id3v2", "both.mp3"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(Python("import json, sys\n"
                     "for line in open(sys.argv[1], encoding='utf-8'):\n"
                     "    o = json.loads(line)\n"
                     "    print(o['title'], o['artist'], o['comment'], sep='|')\n",
                     json.out),
              "Вернись в Сорренто|Luciano Pavarotti|note\n");
}

// One edit with its expected result for both kinds of file. The two functions change copies of the
// old texts, from which the test builds the complete files it expects.
struct FieldCase {
    std::vector<std::string> args;
    std::function<void(test::Id3Texts&)> mp3;     // the tag expected in the MP3 file
    std::function<void(test::VqfTexts&)> vqf;     // the header expected in the VQF file
};

TEST_F(PelluconTagTest, EachFieldIsWrittenAloneAndTheOthersKeepTheirBytes)
{
    // The texts all differ, so one written into the wrong field would show. The VQF file starts
    // without an album chunk, which lets the --album row test that one is made.
    const test::Id3Texts mp3Texts{"Old title", "Old artist", "Old album", "Old comment"};
    const test::VqfTexts vqfTexts{"Old title", "Old comment", "Old (c)", "Old artist", std::string("Old file"),
                                  std::nullopt, 80};
    const std::vector<FieldCase> cases = {
        {{"--title", "Новая"}, [](auto& t) { t.title = "\xCD\xEE\xE2\xE0\xFF"; },
         [](auto& t) { t.title = "\xCD\xEE\xE2\xE0\xFF"; }},
        {{"--artist", "A"}, [](auto& t) { t.artist = "A"; }, [](auto& t) { t.author = "A"; }},
        {{"--album", ""}, [](auto& t) { t.album = ""; }, [](auto& t) { t.album = ""; }},  // ALBM made, empty
        {{"--comment=c"}, [](auto& t) { t.comment = "c"; }, [](auto& t) { t.comment = "c"; }},
        {{"--copyright", "(c) 2001"}, [](auto&) {}, [](auto& t) { t.copyright = "(c) 2001"; }},
        {{"--file-text", "F2"}, [](auto&) {}, [](auto& t) { t.file = "F2"; }},
        {{"--no-file-text"}, [](auto&) {}, [](auto& t) { t.file.reset(); }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        const std::string mp3 = test::Mp3Bytes(5000, mp3Texts);
        // Stands in for the audio behind the header. When a text changes length this block has to
        // move, and the comparison shows whether it arrived complete.
        const std::string vqfAudio(3000, '\x5a');
        test::WriteBytes(Path("a.mp3"), mp3);
        test::WriteBytes(Path("b.vqf"), test::VqfBytes(vqfTexts) + vqfAudio);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"a.mp3", "b.vqf"});
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Success is silent, with neither a report nor a warning on either stream.
        EXPECT_EQ(r.out + r.err, "");

        test::Id3Texts expectedTag = mp3Texts;
        c.mp3(expectedTag);
        std::string expectedMp3 = mp3;
        // The tag begins at 5000 - 128 = 4872. The rest of the expected file is a copy of the
        // original, so the comparison also proves the audio unchanged.
        expectedMp3.replace(5000 - 128, 128, test::Id3v1Block(expectedTag));
        expectedMp3.back() = mp3.back();  // the genre byte is carried over
        EXPECT_EQ(test::ReadBytes(Path("a.mp3")), expectedMp3);

        test::VqfTexts expectedHeader = vqfTexts;
        c.vqf(expectedHeader);
        EXPECT_EQ(test::ReadBytes(Path("b.vqf")), test::VqfBytes(expectedHeader) + vqfAudio);
    }
}

TEST_F(PelluconTagTest, LongMp3TextIsCutWithAWarning)
{
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000));
    // 28 letters leave room for two of the three Cyrillic ones, which take one byte each in
    // Windows-1251. The third would be byte 31 and is dropped.
    const std::string title(28, 't');
    const Result r = Run({"--title", title + "жжж", "a.mp3"});  // 28 + 3 bytes in Windows-1251
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "pellucon-tag: warning: --title runs past the 30 bytes of an MP3 tag; kept: \"" + title +
                         "жж\"\n");
    // The file had no tag, so the new one starts at 3000 and its title three bytes later, after
    // the mark.
    EXPECT_EQ(test::ReadBytes(Path("a.mp3")).substr(3000 + 3, 30), title + "\xE6\xE6");  // the tag appended
}

TEST_F(PelluconTagTest, RenameNeverReplacesAFile)
{
    // one.mp3 and two.MP3 have the same tag and so want the same new name, "Band - Song.mp3". The
    // first gets it; the second finds it taken, as the extension is written in small letters.
    const std::string song = test::Mp3Bytes(3000, test::Id3Texts{"Song", "Band", "", ""});
    test::WriteBytes(Path("one.mp3"), song);
    test::WriteBytes(Path("two.MP3"), song);
    test::WriteBytes(Path("Other - Hit.mp3"), "a file of its own");
    test::WriteBytes(Path("three.mp3"), test::Mp3Bytes(3000, test::Id3Texts{"Hit", "Other", "", ""}));
    // A taken name does not stop the run: three.mp3 is still tried after two.MP3 has failed. The
    // exit code 1 reports it at the end.
    const Result r = Run({"--rename", "one.mp3", "two.MP3", "three.mp3"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "pellucon-tag: two.MP3: written, not renamed: \"Band - Song.mp3\" is taken.\n"
              "pellucon-tag: three.mp3: written, not renamed: \"Other - Hit.mp3\" is taken.\n");
    // No text was changed, so the file written and renamed has the very bytes it had before.
    EXPECT_EQ(test::ReadBytes(Path("Band - Song.mp3")), song);
    EXPECT_EQ(test::ReadBytes(Path("two.MP3")), song);
    EXPECT_FALSE(fs::exists(Path("one.mp3")));
    EXPECT_EQ(test::ReadBytes(Path("Other - Hit.mp3")), "a file of its own");
    EXPECT_TRUE(fs::exists(Path("three.mp3")));

    // The window's two boxes: the title alone, Cyrillic in Latin letters.
    test::WriteBytes(Path("ru.mp3"), test::Mp3Bytes(3000, test::Id3Texts{kPike1251, "", "", ""}));
    const Result ru = Run({"--rename", "--title-only", "--decode-cyrillic", "-v", "ru.mp3"});
    EXPECT_EQ(ru.exitCode, 0) << ru.err;
    // -v reports the two steps in their order, first the writing and then the renaming. The title
    // "Щука" becomes "Shuka" and no artist is put before it.
    EXPECT_EQ(ru.out, "written ru.mp3\nrenamed ru.mp3 -> Shuka.mp3\n");
    EXPECT_TRUE(fs::exists(Path("Shuka.mp3")));
}

TEST_F(PelluconTagTest, UntaggedFilesKeepTheirNamesAndSayWhy)
{
    // A name of the separator alone would lose the file's real name; the
    // second such file would clash with the first.
    test::WriteBytes(Path("one.mp3"), test::Mp3Bytes(3000));
    // One byte longer than one.mp3, so the two untagged files can be told apart by size after the
    // run.
    test::WriteBytes(Path("two.mp3"), test::Mp3Bytes(3001));
    const Result dry = Run({"-n", "--rename", "one.mp3"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // The dry run names the reason for keeping the name, and still lists the empty tag that a real
    // run would append.
    EXPECT_EQ(dry.out,
              "one.mp3\n"
              "  would append a tag (the file grows by 128 bytes):\n"
              "  Title\n"
              "  Artist\n"
              "  Album\n"
              "  Comment\n"
              "  Rename to  nothing: no artist or title to name it after (the file would keep its name)\n");

    // Having nothing to name a file after is not an error, so the exit code is 0, whereas a name
    // that is taken gives 1.
    const Result r = Run({"--rename", "one.mp3", "two.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err,
              "pellucon-tag: one.mp3: written, not renamed: no artist or title to name it after.\n"
              "pellucon-tag: two.mp3: written, not renamed: no artist or title to name it after.\n");
    EXPECT_EQ(Listed(), "one.mp3\ntwo.mp3\n");
    // Only the renaming was left out. The tag was written all the same, which makes 3001 + 128 =
    // 3129 bytes.
    EXPECT_EQ(test::ReadBytes(Path("two.mp3")).size(), 3001u + 128);

    // The artist would be enough for a name, but --title-only leaves it out of account, and the
    // message then speaks of the title alone.
    const Result titleOnly = Run({"--rename", "--title-only", "--artist", "Band", "one.mp3"});
    EXPECT_EQ(titleOnly.err, "pellucon-tag: one.mp3: written, not renamed: no title to name it after.\n");
    EXPECT_EQ(Listed(), "one.mp3\ntwo.mp3\n");
}

// What a file looked like at one moment. The change time is kept too because the system sets it on
// writes, renames and changes of mode, and a program cannot simply put it back as it can the
// modification time.
struct Stamp {
    std::string bytes;
    struct timespec mtime, ctime;
};

Stamp StampOf(const std::string& path)
{
    // Cleared first, so that a failed stat gives zero times instead of whatever was in memory.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {test::ReadBytes(path), st.st_mtim, st.st_ctim};
}

bool Same(const Stamp& a, const Stamp& b)
{
    // The nanoseconds are compared as well, as a rewrite within the same second would otherwise go
    // unseen.
    return a.bytes == b.bytes && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec &&
           a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
}

TEST_F(PelluconTagTest, DryRunTouchesNothing)
{
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000));
    test::WriteBytes(Path("b.vqf"), test::VqfBytes({"T", "", "", "Au", std::nullopt, std::nullopt, 80}, 2000));
    // Both stamps are taken before the run, while the files are still as the test wrote them.
    const Stamp a = StampOf(Path("a.mp3")), b = StampOf(Path("b.vqf"));
    const Result r = Run({"-n", "--title", "New", "--album", "X", "--rename", "a.mp3", "b.vqf"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The name is artist, " - " and title. With no artist it starts with a blank, hence three
    // spaces before the dash: two from the column and one from the name. The VQF file needs a copy
    // because the longer title and the new album chunk lengthen its header.
    EXPECT_EQ(r.out,
              "a.mp3\n"
              "  would append a tag (the file grows by 128 bytes):\n"
              "  Title      New\n"
              "  Artist\n"
              "  Album      X\n"
              "  Comment\n"
              "  Rename to   - New.mp3\n"
              "\n"
              "b.vqf\n"
              "  would rewrite the file through a copy (the header changes length):\n"
              "  Title      New\n"
              "  Artist     Au\n"
              "  Album      X\n"
              "  Comment\n"
              "  Copyright\n"
              "  File text  (no FILE chunk)\n"
              "  Rename to  Au - New.vqf\n");
    EXPECT_TRUE(Same(StampOf(Path("a.mp3")), a));
    EXPECT_TRUE(Same(StampOf(Path("b.vqf")), b));
    // Two entries, the same as before, so the run left neither a renamed song nor a temporary
    // copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_F(PelluconTagTest, RefusedTextsAndFilesTouchNothing)
{
    const std::string song = test::Mp3Bytes(3000, test::Id3Texts{"T", "", "", ""});
    test::WriteBytes(Path("a.mp3"), song);
    test::WriteBytes(Path("notes.txt"), "x");
    // Each row is refused with exit code 2 and a.mp3 must keep its bytes. Under auto the letters
    // pick the page: "Кино Café" goes to Windows-1251, which lacks "é". "À" would be \xC0 in
    // Windows-1252, but that byte alone reads back as a Cyrillic letter.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--title", "Ωmega ☺", "a.mp3"},
         "pellucon-tag: --title: Windows-1251 has no \"Ω\", \"☺\"; they would be stored as \"?\"\n"},
        {{"--codepage", "1252", "--artist", "Щука", "a.mp3"},
         "pellucon-tag: --artist: Windows-1252 has no \"Щ\", \"у\", \"к\", \"а\"; they would be stored as \"?\"\n"},
        {{"--codepage", "auto", "--artist", "Кино Café", "a.mp3"},
         "pellucon-tag: --artist: Windows-1251 has no \"é\"; it would be stored as \"?\"\n"},
        {{"--codepage", "auto", "--title", "À", "a.mp3"},
         "pellucon-tag: --title: stored in Windows-1252, \"À\" would read back as \"А\" under the code page auto; "
         "give --codepage 1252 to store it\n"},
        {{"--comment", "bad \xFF", "a.mp3"}, "pellucon-tag: --comment: the text is not UTF-8\n"},
        {{"--title", "x", "a.mp3", "notes.txt"}, "pellucon-tag: notes.txt: not an MP3 or VQF file (by its name)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // In the last row the wrong name comes after a good song. That a.mp3 is unchanged shows
        // that the names are checked before the first file is written.
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(test::ReadBytes(Path("a.mp3")), song);
    }
    // Besides unknown options and missing values these are combinations without sense:
    // --title-only without --rename, -n with nothing to change, --json together with an edit, and
    // a file text both given and removed.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"--bogus", "a.mp3"}, {"--title"}, {"--json", "--title", "x", "a.mp3"},
             {"--title-only", "a.mp3"}, {"-n", "a.mp3"}, {"--file-text", "f", "--no-file-text", "a.vqf"},
             {"--codepage", "866", "a.mp3"}}) {
        const Result r = Run(bad);
        // The first row has no arguments, and front on an empty vector is undefined, so that row
        // gets a label of its own.
        EXPECT_EQ(r.exitCode, 2) << (bad.empty() ? "(none)" : bad.front());
        EXPECT_NE(r.err.find("\nUsage: pellucon-tag"), std::string::npos) << r.err;
    }
}

TEST_F(PelluconTagTest, ReadOnlyFileInTheMiddleEndsTheRun)
{
    const std::string song = test::Mp3Bytes(3000, test::Id3Texts{"T", "A", "", ""});
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
        test::WriteBytes(Path(name), song);
    // The file can still be read, so the failure comes when the new title is to be saved and not
    // when the song is looked at.
    fs::permissions(Path("2.mp3"), fs::perms::owner_read | fs::perms::group_read);
    const Result r = Run({"--title", "New", "1.mp3", "2.mp3", "3.mp3"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "pellucon-tag: 2.mp3: File access denied.\n");
    // The tag starts at 3000 - 128 and the title 3 bytes later, which is 3000 - 125. The songs
    // before the failure keep their new texts; the run does not undo them.
    EXPECT_EQ(test::ReadBytes(Path("1.mp3")).substr(3000 - 125, 4), std::string("New\0", 4));
    EXPECT_EQ(test::ReadBytes(Path("2.mp3")), song);
    EXPECT_EQ(test::ReadBytes(Path("3.mp3")), song);  // after the failure: untouched
}

// A fifo named like a song is refused at once, whether shown, planned or
// saved: the program never waits for a writer.
TEST_F(PelluconTagTest, FifoNamedLikeASongFailsAtOnce)
{
    // Both extensions are tried, since MP3 and VQF are different formats and neither may wait on
    // the fifo.
    for (const char* name : {"f.mp3", "f.vqf"}) {
        ASSERT_EQ(::mkfifo(Path(name).c_str(), 0644), 0);
        // The three ways to reach the file: showing it, saving to it and planning in a dry run. A
        // plain open for reading would wait until some process opens the fifo for writing.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {name}, {"--title", "x", name}, {"-n", "--title", "x", name}}) {
            SCOPED_TRACE(args.size() == 1 ? "show" : args[0]);
            // Run with the alarm, so that a program that does wait is ended after 3 seconds and
            // fails the test instead of blocking the whole suite.
            const Limited run = RunLimited(args);
            EXPECT_EQ(run.result.exitCode, 1) << run.result.err;
            EXPECT_EQ(run.result.err, "pellucon-tag: " + std::string(name) + ": File access denied.\n");
            // Well below the alarm's 3 seconds, so a run that was cut short cannot meet this
            // limit.
            EXPECT_LT(run.took, std::chrono::seconds(1));
        }
    }
}

// A file size limit is a full disk: the program is not killed in the middle
// of a write, an untagged MP3 keeps its length (no part of a tag behind the
// audio) and a VQF rewritten through the copy stays whole, with no copy left.
TEST_F(PelluconTagTest, FileSizeLimitIsAFullDiskAndLeavesTheSongsWhole)
{
    const std::string mp3 = test::Mp3Bytes(3000);
    const std::string vqf = test::VqfBytes(test::VqfTexts{"T", "", "", "A", std::nullopt, std::nullopt}, 70000);
    test::WriteBytes(Path("a.mp3"), mp3);
    test::WriteBytes(Path("b.vqf"), vqf);
    // The MP3 limit leaves room for 20 of the tag's 128 bytes, so the write fails part of the way
    // and those bytes must be taken off again. The VQF limit of 40000 lies below the song's 70000,
    // so the copy cannot be completed.
    const struct {
        const char* name;
        rlim_t limit;
        const char* message;
    } cases[] = {{"a.mp3", 3000 + 20, "Disk full"}, {"b.vqf", 40000, "Disk Full"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The title is longer than the old "T", which changes the length of the VQF header and
        // forces the way through a copy.
        const Limited run = RunLimited({"--title", "A longer title", c.name}, c.limit);
        // A negative code means that a signal ended the run, and the message turns it back into
        // the signal's number.
        EXPECT_EQ(run.result.exitCode, 1) << "ended by signal " << -run.result.exitCode;
        EXPECT_EQ(run.result.err, "pellucon-tag: " + std::string(c.name) + ": " + c.message + ".\n");
    }
    EXPECT_EQ(test::ReadBytes(Path("a.mp3")).size(), mp3.size());
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of bytes of song data.
    // The size is checked separately above and gives a readable number.
    EXPECT_TRUE(test::ReadBytes(Path("a.mp3")) == mp3);
    EXPECT_TRUE(test::ReadBytes(Path("b.vqf")) == vqf);
    // Nothing but the two songs: the unfinished copy of the VQF file was removed.
    EXPECT_EQ(Listed(), "a.mp3\nb.vqf\n");
}

TEST_F(PelluconTagTest, WrittenTagReadsBackWithMutagen)
{
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000));
    const Result r = Run({"--title", "Щука", "--artist", "Band", "--album", "Live", "--comment", "ok", "a.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The script reads the last 128 bytes of a.mp3 itself, so the input text is empty. mutagen
    // takes ID3v1 texts for Latin-1; encoding the title back gives the stored bytes, which are
    // then read as Windows-1251.
    EXPECT_EQ(Python("import sys, mutagen.id3\n"
                     "data = open(sys.argv[1].replace('in.txt', 'a.mp3'), 'rb').read()[-128:]\n"
                     "frames = mutagen.id3.ParseID3v1(data)\n"
                     "t = lambda k: frames[k].text[0]\n"
                     "print(t('TIT2').encode('latin-1').decode('cp1251'), t('TPE1'), t('TALB'), t('COMM'), sep='|')\n",
                     ""),
              "Щука|Band|Live|ok\n");
}

// Year, genre (a name or a number) and track go into both tags of a file;
// a file without ID3v2 gets one only with --add-id3v2, and values out of
// range touch nothing.
TEST_F(PelluconTagTest, YearGenreTrackAndAddId3v2)
{
    // The comment fills its 30 bytes exactly. That matters below, because a track number takes the
    // last two bytes of this field.
    test::WriteBytes(Path("a.mp3"), test::Mp3Bytes(3000, test::Id3Texts{"Song", "Band", "", "A comment of thirty bytes long"}));
    const std::string untouched = test::ReadBytes(Path("a.mp3"));
    // Years that are not four digits, a genre name and a genre number outside the list, and tracks
    // that are too large, negative or empty.
    const std::vector<std::vector<std::string>> refused = {
        {"--year", "99"}, {"--year", "19x9"}, {"--genre", "Polka Rock"}, {"--genre", "192"},
        {"--track", "256"}, {"--track", "-1"}, {"--track", ""},
    };
    for (std::vector<std::string> args : refused) {
        args.push_back("a.mp3");
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_EQ(test::ReadBytes(Path("a.mp3")), untouched);
    }

    // The genre is given in small letters and must still be found as "Hard Rock".
    Result r = Run({"--year", "1997", "--genre", "hard rock", "--track", "9", "a.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string tag = test::ReadBytes(Path("a.mp3")).substr(3000 - 128);
    EXPECT_EQ(tag.substr(93, 4), "1997");
    // In an ID3v1 tag a track is stored as a zero byte and the number at the end of the comment.
    // The comment so shrinks from 30 bytes to 28 and "long" becomes "lo".
    EXPECT_EQ(tag.substr(97, 30), std::string("A comment of thirty bytes ") + "lo" + '\0' + '\x09');
    EXPECT_EQ(static_cast<unsigned char>(tag[127]), 79);  // Hard Rock
    // The file still begins with the audio's own first bytes and not with "ID3", so an edit alone
    // does not add the second tag.
    EXPECT_EQ(test::ReadBytes(Path("a.mp3")).substr(0, 3), "\xFF\xFB\x90");  // no ID3v2 made

    // Genre 17 is given as a number and must be read back by name as Rock. The title is too long
    // for ID3v1, so reading it back whole shows that the ID3v2 tag got the full text.
    r = Run({"--add-id3v2", "--genre", "17", "--title", "A title longer than thirty bytes", "a.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The new tag also takes over what was not given in this run: artist, year, track and the
    // comment as it had been shortened before.
    EXPECT_EQ(Python("import sys\nfrom mutagen.id3 import ID3\n"
                     "t = ID3(sys.argv[1].replace('in.txt', 'a.mp3'))\n"
                     "print(t.version[1], t['TIT2'].text[0], t['TPE1'].text[0], t['TDRC'].text[0], t['TCON'].genres[0],\n"
                     "      t['TRCK'].text[0], t.getall('COMM')[0].text[0], sep='|')\n",
                     ""),
              "4|A title longer than thirty bytes|Band|1997|Rock|9|A comment of thirty bytes lo\n");
    // A second run writes into the tag it now has.
    r = Run({"--artist", "Кино", "--track", "0", "a.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Track 0 means no track, so the frame is removed and not stored as a zero. The tag is updated
    // although --add-id3v2 was not given this time.
    EXPECT_EQ(Python("import sys\nfrom mutagen.id3 import ID3\n"
                     "t = ID3(sys.argv[1].replace('in.txt', 'a.mp3'))\n"
                     "print(t['TPE1'].text[0], 'TRCK' in t, sep='|')\n",
                     ""),
              "Кино|False\n");

    // A dry run says what becomes of the ID3v2 tag.
    const std::string saved = test::ReadBytes(Path("a.mp3"));
    // A short album still fits into the space of the present tag, so that can be written in place.
    // The 3000 letters in the next run do not fit, and the file would have to be copied.
    r = Run({"-n", "--album", "Live", "a.mp3"});
    EXPECT_NE(r.out.find("  and would write the ID3v2.4 tag (texts whole) in its place\n"), std::string::npos) << r.out;
    r = Run({"-n", "--album", std::string(3000, 'x'), "a.mp3"});
    EXPECT_NE(r.out.find("ID3v2.4 tag (texts whole) through a copy of the file"), std::string::npos) << r.out;
    // A file without an ID3v2 tag is needed for the third wording, as a.mp3 has one by now.
    test::WriteBytes(Path("v1.mp3"), test::Mp3Bytes(3000));
    r = Run({"-n", "--add-id3v2", "v1.mp3"});
    EXPECT_NE(r.out.find("  and would add an ID3v2.4 tag through a copy of the file\n"), std::string::npos) << r.out;
    // Three dry runs have passed by now, two of them on this file, and it must still have the
    // bytes saved before them.
    EXPECT_EQ(test::ReadBytes(Path("a.mp3")), saved);

    // show and --json name the tags and give year, genre and track.
    r = Run({"a.mp3"});
    EXPECT_NE(r.out.find("  Tags       ID3v2.4 and ID3v1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Genre      Rock\n"), std::string::npos) << r.out;
    r = Run({"--json", "a.mp3"});
    // repr makes the empty track visible as '', an empty text rather than null or 0. Year and
    // genre are still those of the earlier runs.
    EXPECT_EQ(Python("import json, sys\n"
                     "o = json.loads(open(sys.argv[1], encoding='utf-8').read())\n"
                     "print(o['tags'], o['year'], o['genre'], repr(o['track']), sep='|')\n",
                     r.out),
              "['ID3v2.4', 'ID3v1']|1997|Rock|''\n");
}

} // namespace
} // namespace pellucon
