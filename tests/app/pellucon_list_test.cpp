// pellucon-list as a program: its files equal those of the engine run with
// the same values; options, settings defaults, messages and exit codes.

#include "formats/Id3v2Fixtures.h"
#include "platform/FolderLock.h"
#include "settings/StoredSettings.h"
#include "songlist/GenerationRun.h"
#include "songlist/SongFiles.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucon {
namespace {

namespace fs = std::filesystem;

using Result = test::ProgramResult;

// Holds four temporary folders for one test: tree with the songs, out for the lists, home for the
// settings and tmp as the program's TMPDIR. Most tests run the program, then have EngineFiles run
// the engine inside the test process with the same values, and compare both outputs name by name
// and byte by byte.
class PelluconListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp makes four songs, two at the top and two in sub. The terminal tests expect "4
        // files examined, 4 songs found", so a song added here changes the texts they look for.
        const std::string mp3 = test::Mp3Bytes(300000, test::Id3Texts{"Title", "Band", "Live", "c"});
        test::WriteBytes(tree / "b.mp3", mp3);
        test::WriteBytes(tree / "a.vqf",
                         test::VqfBytes({"Alpha", "", "", "Band", std::nullopt, std::nullopt, 80}, 50000));
        // Covers two things at once: a song below the top folder, and an extension in capitals
        // that must still count as MP3. It has no tag texts either.
        test::WriteBytes(tree / "sub/c.MP3", test::Mp3Bytes(2000));
        test::WriteBytes(tree / "sub/z.vqf",
                         test::VqfBytes({"Zulu", "", "", "Other", std::nullopt, std::nullopt, 96}, 9000));
        // Stops at the config folder and leaves out pellucon below it, so a test starts with no
        // settings file and can tell whether the program made one.
        fs::create_directories(home / "config");
    }

    // TMPDIR points the program at tmp, so a temporary file it forgot would still lie there when
    // the test body has ended.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(tmp.path())) << "temporary files left behind"; }

    // Passed to the program in place of the tester's own environment, so that personal settings,
    // another locale or another temporary folder cannot change what the tests see.
    std::vector<std::string> Environment() const
    {
        return {"PATH=/usr/bin:/bin", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + (home / "config"),
                "TMPDIR=" + tmp.path(), "LC_ALL=C"};
    }

    // Must agree with XDG_CONFIG_HOME in Environment. The tests write this file themselves or
    // check that it was not created.
    std::string SettingsFile() const { return home / "config/pellucon/settings.ini"; }

    // Runs the program with stdout and stderr captured.
    test::ProgramResult Run(std::vector<std::string> args, const std::string& cwd = {},
                            const test::ProgramStreams& streams = {})
    {
        // The program's path becomes argument 0, ahead of the test's own arguments. With no cwd
        // given the run starts in home, so a list written to the current folder by mistake stays
        // out of the folder being scanned.
        args.insert(args.begin(), PELLUCON_LIST_PROGRAM);
        return test::RunProgram(args, Environment(), cwd.empty() ? home.path() : cwd, streams);
    }

    // Runs the program as a user that folders of mode 000 keep out, as they
    // keep out every user but root: as root, the run is started as nobody,
    // with the test's folders given to nobody.
    test::ProgramResult RunUnprivileged(std::vector<std::string> args, const test::ProgramStreams& streams = {})
    {
        // An ordinary user is already kept out by mode 000, so the plain Run is enough and nothing
        // has to change owner.
        if (::geteuid() != 0)
            return Run(std::move(args), {}, streams);
        // The new user must be able to read the songs, write into out and reach its settings and
        // temporary folder, so all four trees change hands. lchown acts on a link itself and
        // leaves its target alone.
        for (const test::TempDir* dir : {&tree, &out, &home, &tmp}) {
            EXPECT_EQ(::lchown(dir->path().c_str(), kNobody, kNobody), 0);
            for (const auto& e : fs::recursive_directory_iterator(dir->path()))
                EXPECT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
        }
        // setpriv changes the ids and then starts the command that follows its options. The group
        // id and the supplementary groups are dropped as well, since root's groups could otherwise
        // still open a folder.
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups",
                                   PELLUCON_LIST_PROGRAM});
        return test::RunProgram(args, Environment(), home.path(), streams);
    }
    // Used both for lchown and for setpriv; the two must name the same user, or the program could
    // not use the folders given to it.
    static constexpr uid_t kNobody = 65534;

    // Runs the program with its standard error on a terminal; answers what
    // the terminal received.
    std::string RunOnTerminal(std::vector<std::string> args)
    {
        // The argument and environment arrays are finished before the fork. The child then has
        // nothing left to do but execve, or _exit when that fails, and allocates no memory in
        // between.
        args.insert(args.begin(), PELLUCON_LIST_PROGRAM);
        std::vector<std::string> env = Environment();
        std::vector<char*> argv = test::ArgvPointers(args), envp = test::ArgvPointers(env);
        int master = -1;
        // forkpty makes the new terminal the child's standard input, output and error together.
        // What is read from master is therefore both output streams mixed, with line ends as the
        // terminal turns them out: "\r\n" for "\n".
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        // Without the recorded failure the empty answer would pass for a silent run, which is just
        // what the --quiet tests expect.
        if (pid < 0) {
            ADD_FAILURE() << "forkpty failed";
            return {};
        }
        std::string seen;
        char buffer[4096];
        // The terminal is read to its end before waitpid. Waiting first could hang: a child that
        // fills the terminal's buffer blocks in write and does not exit.
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                seen.append(buffer, static_cast<std::size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;  // EIO once the child has closed the terminal
        }
        ::close(master);
        // Collects the child so that no zombie stays behind, and gets its exit status for the
        // check below.
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Success is checked here for the callers, so RunOnTerminal suits only runs that are meant
        // to end with 0. The text seen is printed when they do not.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
        return seen;
    }

    // The files the engine writes with these values, name -> bytes.
    std::map<std::string, std::string> EngineFiles(const TRunOptions& options, bool scanMP3, bool scanVQF)
    {
        // The engine writes into a folder of its own, which goes away on return; the files are
        // read into the map before that. The comparison with the program's files works as long as
        // no file mentions the folder it was written to.
        test::TempDir where;
        TRunState state;
        state.ScanMP3 = scanMP3;
        state.ScanVQF = scanVQF;
        state.OutputDir = where.path() + "/";
        RunGeneration(state, options, {});
        return Files(where.path());
    }

    // Reads one folder level. As the map holds names and bytes, comparing two of them also catches
    // a file too many or one that is missing.
    static std::map<std::string, std::string> Files(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder))
            files[e.path().filename()] = test::ReadBytes(e.path());
        return files;
    }

    // Turns the built-in settings into the engine's options, the starting point that the cases
    // then change. Code page and tag order are not set here and stay as TRunOptions starts them.
    TRunOptions DefaultOptions() const
    {
        const StoredSettings s = StoredSettings::BuiltInDefaults();
        TRunOptions o;
        o.ScanFolder = tree.path();
        o.templates = {s.song, s.schoice, s.title, s.tchoice};
        o.headers = s.headers;
        o.sort = s.sort;
        o.fullname = s.fullname;
        // Stored formats are numbers while the engine takes an enumeration: 1 becomes Text and
        // other values Html. Cases with numbers out of range set the expected format themselves.
        o.format = s.format == 1 ? TListFormat::Text : TListFormat::Html;
        return o;
    }

    // These folders outlive TearDown, which runs before the fixture's members are destroyed, so
    // the check on tmp sees what the program left.
    test::TempDir tree, out, home, tmp;
};

// One command line and its meaning for the engine. The change function edits DefaultOptions, while
// the two scan flags stand apart because the engine takes them from TRunState.
struct OptionCase {
    std::vector<std::string> args;
    std::function<void(TRunOptions&)> change;
    bool scanMP3 = true, scanVQF = true;
};

// Each case is run twice, by the program and by the engine, and the two sets of files must be the
// same.
TEST_F(PelluconListTest, OptionsGiveWhatTheEngineWritesWithTheSameValues)
{
    // The rows mix "--name value" with "--name=value". In the row with --no-sort before --sort the
    // later option wins, so the expected options are the defaults again. --quiet must not alter
    // the files.
    const std::vector<OptionCase> cases = {
        {{}, [](TRunOptions&) {}},
        {{"--format", "text"}, [](TRunOptions& o) { o.format = TListFormat::Text; }},
        {{"--format=html", "--no-sort"}, [](TRunOptions& o) { o.sort = false; }},
        {{"--no-headers", "--fullname"}, [](TRunOptions& o) { o.headers = false; o.fullname = true; }},
        {{"--no-sort", "--sort", "--headers", "--no-fullname"}, [](TRunOptions&) {}},
        {{"--mask", "mp3"}, [](TRunOptions&) {}, true, false},
        {{"--mask=vqf", "--format=text", "--no-headers"},
         [](TRunOptions& o) { o.format = TListFormat::Text; o.headers = false; }, false, true},
        {{"--mask", "both", "--quiet"}, [](TRunOptions&) {}},
    };
    for (const OptionCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        // The folder is made anew for each case. A songs.htm left from an earlier case would
        // otherwise stand beside the songs.bbs of a text case, and the maps would differ.
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", out.path(), tree.path()});
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");  // not a terminal: no progress
        TRunOptions expected = DefaultOptions();
        c.change(expected);
        const auto files = Files(out.path());
        EXPECT_EQ(files, EngineFiles(expected, c.scanMP3, c.scanVQF));
        // Two empty maps would also be equal, so the list is looked up under the name that belongs
        // to the format.
        EXPECT_TRUE(files.count(expected.format == TListFormat::Html ? "songs.htm" : "songs.bbs"));
    }
    EXPECT_FALSE(fs::exists(SettingsFile()));  // never written
}

// The out folder is given as the current folder and --output is left out, so the files can land
// there only by the default.
TEST_F(PelluconListTest, OutputGoesToTheCurrentFolderByDefault)
{
    const Result r = Run({tree.path()}, out.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Files(out.path()), EngineFiles(DefaultOptions(), true, true));
}

TEST_F(PelluconListTest, RelativeFolderIsListedWithFullPaths)
{
    // "." and "./" are run from the tree and must give its plain path. "../" is run from tree/sub
    // and must give tree/sub/.., with the dots kept and the final slash gone; that text then
    // appears in the song paths of the list.
    for (const std::string folder : {".", "./", "../"}) {
        SCOPED_TRACE(folder);
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        const bool up = folder == "../";
        const Result r = Run({"--output", out.path(), folder}, up ? tree / "sub" : tree.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        TRunOptions expected = DefaultOptions();
        if (up)
            expected.ScanFolder = tree / "sub/..";
        EXPECT_EQ(Files(out.path()), EngineFiles(expected, true, true));
    }
}

// Like OptionCase with a settings file added. The file's text is kept in the case because it is
// written before the run and compared again after it.
struct SettingsCase {
    const char* what;
    std::string file;
    std::vector<std::string> args;
    std::function<void(TRunOptions&)> change;
    bool scanMP3 = true, scanVQF = true;
};

TEST_F(PelluconListTest, SettingsFileGivesTheDefaults)
{
    // Values missing from a created file load as empty texts, 0 and false.
    auto stored = [](TRunOptions& o) {
        // Starts a case from what a created file without these keys means, and the case then adds
        // the values it does store. The format is not reset here, so those cases set it
        // themselves.
        o.templates = {};
        o.headers = o.sort = o.fullname = false;
    };
    // In these rows mask 0 means MP3 and 1 means VQF, while -1 and 9 both end up as both kinds.
    // Format 5 is brought back to text, but -3 selects no format at all. One file uses "\r\n" line
    // ends, which must read the same.
    const std::vector<SettingsCase> cases = {
        {"stored text format, MP3 only", "[Settings]\ncreated=1\nformat=1\nmask=0\n", {},
         [&](TRunOptions& o) { stored(o); o.format = TListFormat::Text; }, true, false},
        {"options override", "[Settings]\r\ncreated=1\r\nformat=1\r\nmask=0\r\nsort=1\r\n",
         {"--format", "html", "--mask", "both", "--no-sort"},
         [&](TRunOptions& o) { stored(o); o.format = TListFormat::Html; }},
        {"stored templates and choices",
         "[Settings]\ncreated=1\nsong1=<p>\nschoice1=title\nsong2= by \nschoice2=author\nheaders=1\n"
         "title1=<h1>\ntchoice1=author\ntitle2=</h1>\nmask=1\nfullname=7\n", {},
         [&](TRunOptions& o) {
             // Has to come first, since it clears the templates that the next lines fill in.
             stored(o);
             // The keys in the file count from 1 and the arrays from 0, so song1 is song[0] and
             // schoice2 is schoice[1].
             o.templates.song[0] = "<p>";
             // The spaces around "by" belong to the value; a reader that trimmed them would run
             // title and author together in the list.
             o.templates.song[1] = " by ";
             o.templates.schoice[0] = "title";
             o.templates.schoice[1] = "author";
             o.templates.title[0] = "<h1>";
             o.templates.title[1] = "</h1>";
             // The file has no tchoice2, so the second title choice stays empty as stored left it.
             o.templates.tchoice[0] = "author";
             // The file says fullname=7, and a number other than 0 counts as true.
             o.headers = o.fullname = true;
         }, false, true},
        {"indexes clamped as the window clamps them", "[Settings]\ncreated=1\nformat=5\nmask=-1\n", {},
         [&](TRunOptions& o) { stored(o); o.format = TListFormat::Text; }},
        {"no selected format writes no list", "[Settings]\ncreated=1\nformat=-3\nmask=9\n", {},
         [&](TRunOptions& o) { stored(o); o.format = TListFormat::None; }},
        {"not created: built-in defaults", "[Settings]\ncreated=0\nformat=1\nmask=0\n", {},
         [](TRunOptions&) {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the file of the case before. In the last case created=0 makes the program pass
        // over the format and mask that follow, so its expected options are untouched defaults.
        test::WriteBytes(SettingsFile(), c.file);
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", out.path(), tree.path()});
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        TRunOptions expected = DefaultOptions();
        c.change(expected);
        EXPECT_EQ(Files(out.path()), EngineFiles(expected, c.scanMP3, c.scanVQF));
        EXPECT_EQ(test::ReadBytes(SettingsFile()), c.file);  // never written
    }
}

TEST_F(PelluconListTest, TagCodePageFromOptionOrSetting)
{
    // "Café Müller" in Latin-1 bytes, and a Windows-1251 word, side by side.
    test::WriteBytes(tree / "latin.mp3",
                     test::Mp3Bytes(3000, test::Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    // The same bytes are read in two pages: \xE9 and \xFC are "é" and "ü" in Windows-1252 but "й"
    // and "ь" in Windows-1251. The title in the list thus tells which page was used.
    const struct {
        const char* what;
        std::string file;  // settings.ini; empty: none
        std::vector<std::string> args;
        TCodePage expected;
        std::string htmlTitle;
    } cases[] = {
        {"default", "", {}, TCodePage::Cp1251, "Cafй Mьller"},
        {"option", "", {"--codepage", "1252"}, TCodePage::Cp1252, "Café Müller"},
        {"setting", "[Settings]\ncodepage=1252\n", {}, TCodePage::Cp1252, "Café Müller"},
        {"option over setting", "[Settings]\ncodepage=1252\n", {"--codepage=1251"}, TCodePage::Cp1251,
         "Cafй Mьller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the settings of the row before, so that a row without a file really runs without
        // one. The files written here have no created key, yet their code page counts while the
        // other values stay at the defaults.
        fs::remove_all(home / "config/pellucon");
        if (!c.file.empty())
            test::WriteBytes(SettingsFile(), c.file);
        // Both formats are needed because they encode the title differently: the HTML list holds
        // it as UTF-8, the text list in a DOS code page that depends on the page the tags were
        // read in.
        for (const char* format : {"html", "text"}) {
            fs::remove_all(out.path());
            fs::create_directory(out.path());
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--format", format, "--output", out.path(), tree.path()});
            const Result r = Run(args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            TRunOptions expected = DefaultOptions();
            expected.format = std::string(format) == "html" ? TListFormat::Html : TListFormat::Text;
            expected.codePage = c.expected;
            const auto files = Files(out.path());
            EXPECT_EQ(files, EngineFiles(expected, true, true));
            // The comparison with the engine alone would miss an error that both share, so the
            // title is also looked for as fixed bytes.
            if (expected.format == TListFormat::Html)
                EXPECT_NE(files.at("songs.htm").find(c.htmlTitle), std::string::npos);
            else  // 437 "Café Müller" or 866 of the Cyrillic reading
                EXPECT_NE(files.at("songs.bbs").find(c.expected == TCodePage::Cp1252 ? "Caf\x82 M\x81ller"
                                                                                      : "Caf\xA9 M\xECller"),
                          std::string::npos);
        }
    }
    // 866 is used for writing the text list but is no page for reading tags, so the option refuses
    // it with the exit code of a bad command line.
    EXPECT_EQ(Run({"--codepage", "866", tree.path()}).exitCode, 2);
}

// Two songs whose texts need different pages lie in one tree, so no single page could read both of
// them correctly.
TEST_F(PelluconListTest, AutoCodePageReadsEachTextInItsOwnPage)
{
    test::WriteBytes(tree / "latin.mp3", test::Mp3Bytes(3000, test::Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    test::WriteBytes(tree / "cyrillic.mp3", test::Mp3Bytes(3000, test::Id3Texts{"\xCA\xE8\xED\xEE", "Band", "", ""}));
    // The automatic choice can be asked for on the command line or in the settings file, and both
    // ways must give the same files.
    for (const bool fromSetting : {false, true}) {
        SCOPED_TRACE(fromSetting ? "setting" : "option");
        fs::remove_all(home / "config/pellucon");
        if (fromSetting)
            test::WriteBytes(SettingsFile(), "[Settings]\ncodepage=auto\n");
        for (const char* format : {"html", "text"}) {
            fs::remove_all(out.path());
            fs::create_directory(out.path());
            std::vector<std::string> args = {"--format", format, "--output", out.path(), tree.path()};
            // The option goes in front of the others, because the folder has to stay the last
            // argument here.
            if (!fromSetting)
                args.insert(args.begin(), {"--codepage", "auto"});
            const Result r = Run(args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            TRunOptions expected = DefaultOptions();
            expected.format = std::string(format) == "html" ? TListFormat::Html : TListFormat::Text;
            expected.codePage = TCodePage::Auto;
            const auto files = Files(out.path());
            EXPECT_EQ(files, EngineFiles(expected, true, true));
            if (expected.format == TListFormat::Html) {
                EXPECT_NE(files.at("songs.htm").find("Café Müller"), std::string::npos);
                EXPECT_NE(files.at("songs.htm").find("Кино"), std::string::npos);
            } else {  // one list, one code page: 866, which lacks the Western letters
                // "Café Müller" is read correctly but cannot be stored in 866, so "é" and "ü" each
                // become "?". The Cyrillic title beside it keeps its letters, as the next check
                // shows.
                EXPECT_NE(files.at("songs.bbs").find("Caf? M?ller"), std::string::npos);
                EXPECT_NE(files.at("songs.bbs").find("\x8A\xA8\xAD\xAE"), std::string::npos);
            }
        }
    }
}

TEST_F(PelluconListTest, TagOrderFromOptionOrSetting)
{
    using test::Frame;
    using test::TextBody;
    // The ID3v2.3 title is UTF-16 text (encoding byte 1) and longer than an ID3v1 field can hold,
    // so the two tags of this file disagree in a way the list makes visible.
    const std::string v2 = test::Tag(3, Frame(3, "TIT2", TextBody(1, test::Utf16Le(u"A title longer than thirty bytes, whole"))), 64);
    // The ID3v2 tag stands in front of the audio and the ID3v1 tag at the end. The ID3v1 title is
    // the same sentence cut at 30 bytes.
    test::WriteBytes(tree / "both.mp3", v2 + test::Mp3Bytes(3000, test::Id3Texts{"A title longer than thirty byt", "Band", "", ""}));
    const struct {
        const char* what;
        std::string file;  // settings.ini; empty: none
        std::vector<std::string> args;
        // The short title is expected with the "<" that follows it in the HTML. Without it the
        // search would also succeed inside the long title, where "byt" goes on as "bytes".
        std::string title;
    } cases[] = {
        {"default", "", {}, "A title longer than thirty bytes, whole"},
        {"option", "", {"--tag-order", "id3v1"}, "A title longer than thirty byt<"},
        {"setting", "[Settings]\ntagorder=id3v1\n", {}, "A title longer than thirty byt<"},
        {"option over setting", "[Settings]\ntagorder=id3v1\n", {"--tag-order=id3v2"}, "A title longer than thirty bytes, whole"},
        {"a setting that names no order", "[Settings]\ntagorder=v1\n", {}, "A title longer than thirty bytes, whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the tag order set by the row before, or it would carry over into rows that have
        // no settings file.
        fs::remove_all(home / "config/pellucon");
        if (!c.file.empty())
            test::WriteBytes(SettingsFile(), c.file);
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", out.path(), tree.path()});
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // at throws when songs.htm is missing, which ends the test as failed instead of searching
        // an empty text.
        const std::string html = Files(out.path()).at("songs.htm");
        EXPECT_NE(html.find(c.title), std::string::npos) << html;
    }
    // The value must be written in small letters; "ID3v2" is refused as a bad command line, while
    // an unknown order in the settings file merely falls back to the default.
    EXPECT_EQ(Run({"--tag-order", "ID3v2", tree.path()}).exitCode, 2);
}

TEST_F(PelluconListTest, UnreadableSettingsFileStops)
{
    // A folder in the file's place makes reading fail for root too, which taking away the
    // permissions would not do.
    fs::create_directories(SettingsFile());  // a folder where the file should be
    const Result r = Run({"--output", out.path(), tree.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "pellucon-list: " + SettingsFile() + ": Failed to get data for 'created'.\n");
    // The run ends before it writes a thing: unreadable settings are an error and are not replaced
    // by the defaults.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(PelluconListTest, BadCommandLinesShowTheUsage)
{
    // The rows cover an unknown option, a value that is wrong, missing or empty, a switch given a
    // value, no folder, an empty folder name and two folders. For --jobs both 0 and 65 are out of
    // range.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus", tree.path()},        {"--format", "xml", tree.path()},
        {tree.path(), "--format"},        {},
        {tree.path(), tree.path()},       {"--mask=ogg", tree.path()},
        {"--quiet=yes", tree.path()},     {"--sort=1", tree.path()},
        {"-x", tree.path()},              {"--output", "", tree.path()},
        {""},                            {"--jobs", "0", tree.path()},
        {"--jobs=65", tree.path()},       {"--jobs", "two", tree.path()},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        SCOPED_TRACE(line);
        // Run from out, so that a list written by default in spite of the error would land there
        // and fail the check after the loop.
        const Result r = Run(args, out.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match at the very start only, so this tests that the message
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("pellucon-list: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nUsage: pellucon-list [options] FOLDER\n"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(out.path()));

    for (const char* option : {"--help", "-h"}) {
        const Result help = Run({option});
        EXPECT_EQ(help.exitCode, 0);
        // Help that was asked for goes to standard output with exit code 0 and starts at once with
        // the usage, unlike the usage after an error, which follows a message on standard error.
        EXPECT_EQ(help.out.rfind("Usage: pellucon-list [options] FOLDER\n", 0), 0u);
        EXPECT_EQ(help.err, "");
    }
    const Result version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // PELLUCON_VERSION is a string literal from the build, joined here with the texts on either
    // side of it.
    EXPECT_EQ(version.out, "pellucon-list " PELLUCON_VERSION "\n");
}

TEST_F(PelluconListTest, KeepGoingSkipsDamagedSongsAndWritesTheList)
{
    // An 80-byte title makes the header long, so after the cut to 90 bytes it promises more than
    // the file holds. Reading it must fail with "Read beyond end of file."
    std::string cut = test::VqfBytes({std::string(80, 't'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(90);
    test::WriteBytes(tree / "sub/cut.vqf", cut);
    test::WriteBytes(tree / "sub/locked.mp3", test::Mp3Bytes(2000));
    // Gives a second kind of failure, a song that cannot be opened. It works only for an ordinary
    // user, hence the check for root on the next line and the places that depend on it.
    fs::permissions(tree / "sub/locked.mp3", fs::perms::none);
    const bool root = ::geteuid() == 0;  // root reads the locked file all the same

    // Run without --keep-going first. Which of the two bad songs stops it depends on the order of
    // the walk, so the message itself is not compared here.
    const Result stopped = Run({"--format", "text", "--output", out.path(), tree.path()});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(fs::is_empty(out.path()));  // the first failure ends the run: no list

    std::string expected = "pellucon-list: " + (tree / "sub/cut.vqf") + ": song skipped: Read beyond end of file.\n";
    if (!root)
        expected += "pellucon-list: " + (tree / "sub/locked.mp3") + ": song skipped: File access denied.\n";
    // The walk's order within a folder is the file system's: compare line sets.
    auto lines = [](const std::string& text) {
        // A multiset rather than a set, so that a warning printed twice is noticed. "a\nb\n" gives
        // {a, b}; text after the last line end would not be counted.
        std::multiset<std::string> set;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            set.insert(text.substr(at, end - at));
        return set;
    };
    // Alone and with songs read ahead: the same skips, the same list.
    std::map<std::string, std::string> written[2];
    const char* jobs[2] = {"1", "4"};
    // With one job and with four the warnings may come in another order, but the lines and the
    // written files must be the same.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(jobs[k]);
        const Result r = Run({"--keep-going", "--jobs", jobs[k], "--format", "text", "--output", out.path(), tree.path()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(lines(r.err), lines(expected));
        written[k] = Files(out.path());
        // Takes the first list away, so the second round has to write its own and cannot be
        // compared with a leftover.
        fs::remove(out / "songs.bbs");
    }
    EXPECT_EQ(written[0], written[1]);
    // The list holds every other song, as a run without the damaged ones gives.
    fs::remove(tree / "sub/cut.vqf");
    // As root the locked song was read and is in the list, so it has to stay for the engine's run.
    // Otherwise it was skipped and must go, as the engine could not read it from this process
    // either.
    if (!root)
        fs::remove(tree / "sub/locked.mp3");
    TRunOptions options = DefaultOptions();
    options.format = TListFormat::Text;
    EXPECT_EQ(written[0], EngineFiles(options, true, true));

    // Nothing skipped: exit 0.
    EXPECT_EQ(Run({"--keep-going", "--output", out.path(), tree.path()}).exitCode, 0);
}

TEST_F(PelluconListTest, SkippedNamesAreShownInTheCodePageWithControlBytesEscaped)
{
    // A damaged song whose name would steer the terminal, and one whose name
    // is Latin-1 bytes.
    std::string cut = test::VqfBytes({std::string(80, 't'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(90);
    // The name holds a real escape byte followed by "[31m", which a terminal would obey as a
    // colour change if the warning passed it on.
    test::WriteBytes(tree / "bad\x1B[31mred.vqf", cut);
    // The single byte \xE9 is not valid UTF-8, so the name must be converted from a code page
    // before it can be shown.
    test::WriteBytes(tree / "Caf\xE9.vqf", cut);
    const struct {
        std::vector<std::string> page;
        std::string latin;  // how Caf\xE9 is shown
    } cases[] = {{{}, "Cafй"}, {{"--codepage", "1252"}, "Café"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latin);
        std::vector<std::string> args = {"--keep-going", "--format", "text", "--output", out.path()};
        // The code page is the only thing that differs between the two runs; it goes in before the
        // folder, which is added last.
        args.insert(args.end(), c.page.begin(), c.page.end());
        args.push_back(tree.path());
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
        // Here the escape byte is expected as four visible characters, a backslash and "x1B",
        // while the rest of the name stays as it is.
        EXPECT_NE(r.err.find("pellucon-list: " + (tree / "bad\\x1B[31mred.vqf") + ": song skipped: "),
                  std::string::npos) << r.err;
        EXPECT_NE(r.err.find("pellucon-list: " + tree.path() + "/" + c.latin + ".vqf: song skipped: "), std::string::npos)
            << r.err;
    }
}

TEST_F(PelluconListTest, ErrorsNameThePathAndDamageNothing)
{
    // Stands for the list of an earlier run. A failing run must leave it as it is, whether the
    // failure comes at the start or while songs are read.
    test::WriteBytes(out / "songs.htm", "the list of the last run");
    std::string cut = test::VqfBytes({std::string(80, 't'), "", "", "A", std::nullopt, std::nullopt, 80});
    cut.resize(90);
    test::WriteBytes(tree / "sub/cut.vqf", cut);
    test::WriteBytes(tree / "file", "");
    // The message is written in one piece with the path, as joining with / only builds text. The
    // rows with a bad output folder also scan the tree that holds the damaged song, yet expect the
    // folder in the message: it is checked before the songs.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--output", out.path(), tree.path()}, tree / "sub/cut.vqf: Read beyond end of file."},
        {{"--output", out.path(), tree / "missing"}, tree / "missing: File not found."},
        {{"--output", out.path(), tree / "file"}, tree / "file: Not a folder."},
        {{"--output", out / "missing", tree.path()}, out / "missing: File not found."},
        {{"--output", tree / "file", tree.path()}, tree / "file: Not a folder."},
        {{"--output", tree / "file/", tree.path()}, tree / "file: Not a folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "pellucon-list: " + c.message + "\n");
        EXPECT_EQ(test::ReadBytes(out / "songs.htm"), "the list of the last run");
    }
}

TEST_F(PelluconListTest, TreeDeeperThanTheLongestPathIsListed)
{
    const auto [deepest, deepSong] = test::MakeTooDeepFolders(tree / "sub", test::Mp3Bytes(200));
    const Result r = Run({"--quiet", "--format", "text", "--output", out.path(), tree.path()});
    // Removed before the checks and together with the songs that SetUp put into sub. The list was
    // written to out, so it can still be read below.
    test::RemoveTree(tree / "sub");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // The text list shows file names; the two deepest songs are there.
    const std::string list = test::ReadBytes(out / "songs.bbs");
    EXPECT_NE(list.find("deep.mp3"), std::string::npos);
    EXPECT_NE(list.find("lost.mp3"), std::string::npos);
}

// A folder left out makes an incomplete list: it is written, the folder is
// named, and the run ends with 1.
TEST_F(PelluconListTest, UnreadableFolderIsNamedAndTheRunFails)
{
    // The song is written first and the folder locked afterwards, since mode 000 would keep an
    // ordinary user from creating it.
    test::WriteBytes(tree / "sub/closed/hidden.mp3", test::Mp3Bytes(2000, test::Id3Texts{"Unseen", "", "", ""}));
    fs::permissions(tree / "sub/closed", fs::perms::none);
    // Root would walk into the folder all the same and no warning would appear, so this run needs
    // the unprivileged user.
    const Result r = RunUnprivileged({"--quiet", "--output", out.path(), tree.path()});
    EXPECT_EQ(r.exitCode, 1);
    // The folder is named with its final slash and as a skipped folder, which sets it apart from
    // the warning for a skipped song.
    EXPECT_EQ(r.err, "pellucon-list: " + (tree / "sub/closed/") + ": folder skipped: File access denied.\n");
    const std::string list = test::ReadBytes(out / "songs.htm");
    EXPECT_NE(list.find("Title"), std::string::npos);  // the rest is listed
    EXPECT_EQ(list.find("Unseen"), std::string::npos);
}

// With standard error closed the warnings go nowhere: the list file does not
// take descriptor 2 and receive them.
TEST_F(PelluconListTest, ClosedStandardErrorKeepsTheListWhole)
{
    // Songs enough to have the list file written before the first warning,
    // beside unreadable folders that each give one.
    for (int n = 0; n < 1500; ++n) {
        // "sub/many/0000.mp3" takes 17 characters and the closing zero, so 32 bytes are enough for
        // the names made here.
        char name[32];
        std::snprintf(name, sizeof name, "sub/many/%04d.mp3", n);
        test::WriteBytes(tree / name, test::Mp3Bytes(200));
    }
    for (char c = '0'; c <= '9'; ++c) {
        const std::string closed = tree / (std::string("sub/closed") + c);
        // The folder gets mode 0 as it is created. The assertion stops the test if that fails, as
        // it would otherwise run with fewer warnings than intended.
        ASSERT_EQ(::mkdir(closed.c_str(), 0), 0);
    }
    const auto engine = EngineFiles(DefaultOptions(), true, true);  // empty folders: the same list
    // The second value of the streams closes standard error. A newly opened file gets the lowest
    // free descriptor, so without care in the program the list would become number 2 and the
    // warnings would be written into it.
    const Result r = RunUnprivileged({"--output", out.path(), tree.path()}, {{}, true});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Files(out.path()), engine);
    // Makes sure that the engine's list, which serves as the measure above, really names songs and
    // is not an empty file.
    EXPECT_NE(engine.at("songs.htm").find(tree / "b.mp3"), std::string::npos);
}

// Runs into one folder at once: each writes its whole set in turn, so the
// list and the link files it names come from one run, and none fails.
TEST_F(PelluconListTest, RunsIntoOneFolderWriteOneWholeSetEach)
{
    // Eight runs with forty songs each. The songs have the same names in the eight trees, so the
    // runs want to write the same forty link files and a mixture would show.
    constexpr int kRuns = 8, kSongs = 40;
    std::vector<std::unique_ptr<test::TempDir>> trees;
    for (int k = 0; k < kRuns; ++k) {
        trees.push_back(std::make_unique<test::TempDir>());
        for (int i = 0; i < kSongs; ++i)  // the same names in every tree
            test::WriteBytes(*trees.back() / ("v" + std::to_string(i) + ".vqf"),
                             test::VqfBytes({"Song", "", "", "Band", std::nullopt, std::nullopt, 80}, 2000));
    }
    // The folder is not cleared between rounds, so the later ones also cover runs that replace a
    // complete set from before.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Sized before the threads start. Each thread then writes to its own element and the
        // vector does not move, so no lock is needed.
        std::vector<Result> results(kRuns);
        std::vector<std::thread> runs;
        for (int k = 0; k < kRuns; ++k)
            runs.emplace_back([&, k] { results[static_cast<std::size_t>(k)] = Run({"--output", out.path(), trees[static_cast<std::size_t>(k)]->path()}); });
        for (std::thread& run : runs)
            run.join();
        for (const Result& r : results) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
        // The run that wrote the list is the one whose songs it names.
        const std::string list = test::ReadBytes(out / "songs.htm");
        // Finds the tree whose path the list mentions. A second match turns the name into "more
        // than one", so a list mixed from two runs is told from one that names no tree.
        std::string writer;
        for (const auto& t : trees)
            if (list.find(t->path() + "/") != std::string::npos)
                writer = writer.empty() ? t->path() : "more than one";
        ASSERT_NE(writer, "");
        ASSERT_NE(writer, "more than one");
        // Checks the pairs that belong together: the list names v0.vql, and that file must hold
        // exactly the path of v0.vqf in the writer's tree. A link file from another run would hold
        // another tree's path.
        for (int i = 0; i < kSongs; ++i) {
            const std::string name = "v" + std::to_string(i);
            EXPECT_NE(list.find("\"" + name + ".vql\""), std::string::npos) << name;
            EXPECT_EQ(test::ReadBytes(out / (name + ".vql")), writer + "/" + name + ".vqf");
        }
    }
}

// A run that finds another writing into its folder waits for it, and says so
// on a terminal only.
TEST_F(PelluconListTest, WaitForTheFolderIsToldOnATerminal)
{
    // Takes the lock before it returns, so the folder is already held when the program starts. The
    // lock then moves into the thread, which lets it go by resetting the pointer after the given
    // time.
    auto heldFor = [&](std::chrono::milliseconds time) {
        auto lock = std::make_shared<TFolderLock>(out.path(), [] {});
        EXPECT_TRUE(lock->held());
        return std::thread([lock = std::move(lock), time]() mutable {
            std::this_thread::sleep_for(time);
            lock.reset();
        });
    };
    std::thread holder = heldFor(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const std::string seen = RunOnTerminal({"--output", out.path(), tree.path()});
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    // Has to be joined before holder is assigned again in the loop below; assigning to a thread
    // that is still joinable ends the whole test program.
    holder.join();
    EXPECT_NE(seen.find("pellucon-list: waiting for another run writing into " + out.path() + "/ ...\r\n"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("4 songs, list written to"), std::string::npos) << seen;

    // The two ways to wait in silence: standard error that is not a terminal, and a terminal with
    // --quiet.
    for (const bool terminal : {false, true}) {
        holder = heldFor(std::chrono::milliseconds(100));
        if (terminal) {
            EXPECT_EQ(RunOnTerminal({"--quiet", "--output", out.path(), tree.path()}), "");
        } else {
            const Result r = Run({"--output", out.path(), tree.path()});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.err, "");
        }
        holder.join();
    }
}

TEST_F(PelluconListTest, ProgressOnlyOnATerminal)
{
    const std::string seen = RunOnTerminal({"--output", out.path(), tree.path()});
    EXPECT_NE(seen.find("4 files examined, 4 songs found"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Sorting... 100%"), std::string::npos) << seen;
    // The text stops at "in " because the time that follows differs from run to run.
    EXPECT_NE(seen.find("Finished.\r\n4 songs, list written to " + out.path() + "/songs.htm, in "),
              std::string::npos)
        << seen;

    // The terminal receives standard output as well as standard error, so the empty text shows
    // that --quiet silences both.
    EXPECT_EQ(RunOnTerminal({"--quiet", "--output", out.path(), tree.path()}), "");
}

} // namespace
} // namespace pellucon
