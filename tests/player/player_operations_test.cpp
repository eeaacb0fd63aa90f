/*
 * Checks how the player command and the player link work together, from splitting the command text
 * to the percentage on the gauge. The operations run against a link that records its calls, so
 * order and number of calls are compared as whole lists, while Play starts real, harmless
 * programs. The rules beneath are also tested on their own: finding the program file, recognising
 * Pellucon itself, the desktop's default application, command splitting and rounding. Tests that
 * change environment variables put them back at the end and use EXPECT in between, so that a
 * failed check does not skip the restoring.
 */
#include "player/DesktopDefault.h"
#include "player/OwnProgram.h"
#include "player/PlayerGauge.h"
#include "player/PlayerOperations.h"
#include "player/PlayerPath.h"
#include "player/Progress.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace pellucon {
namespace {

using test::WriteBytes;

// Answers fixed values and writes down every call, searches included.
class RecordingLink final : public PlayerLink {
public:
    // The hint is kept in the entry, so a test sees which program was searched for as well as
    // when.
    void Find(const std::string& hint) override { calls.push_back("Find " + hint); }
    int32_t IsPlaying() override { calls.push_back("IsPlaying"); return playing; }
    int64_t PositionMs() override { calls.push_back("PositionMs"); return 90000; }
    int64_t LengthSeconds() override { calls.push_back("LengthSeconds"); return 180; }
    void PressPause() override { calls.push_back("PressPause"); }
    void PressStop() override { calls.push_back("PressStop"); }
    int32_t playing = 1;  // 0 stands for stopped and for paused alike
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(PlayerOperations, EverySearchComesFirstAndPrefersThePlayerPathsProgram)
{
    RecordingLink link;
    std::string path = "/usr/bin/mpv --no-video";
    // The path is captured by reference, so the assignment further down changes what the next
    // search gets.
    PlayerOperations player(link, [&] { return path; });

    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 90000);
    EXPECT_EQ(player.LengthSeconds(), 180);
    player.Pause();
    path = "'/opt/My Player/vlc' --enqueue";  // read afresh at every search
    player.Stop();
    // Each operation does its own search directly before its call. The hint is the bare program
    // name: '/opt/My Player/vlc' --enqueue gives vlc, without folder, quotes or arguments.
    EXPECT_EQ(link.calls, (Calls{"Find mpv", "IsPlaying", "Find mpv", "PositionMs", "Find mpv",
                                 "LengthSeconds", "Find mpv", "PressPause", "Find vlc", "PressStop"}));
}

TEST(PlayerOperations, LatestProgressOfALinkThatNeverWaitsIsAskedAtOnce)
{
    RecordingLink link;
    PlayerOperations player(link, [] { return std::string("mpv"); });
    // The fields are the playing answer, the position in milliseconds, the length in seconds and
    // the halted flag.
    EXPECT_EQ(player.LatestProgress(), (PlayerProgress{1, 90000, 180, false}));
    EXPECT_EQ(link.calls,
              (Calls{"Find mpv", "IsPlaying", "Find mpv", "PositionMs", "Find mpv", "LengthSeconds"}));

    NoPlayerLink none;  // not playing: nothing more is asked
    EXPECT_EQ(PlayerOperations(none, {}).LatestProgress(), PlayerProgress{});
}

TEST(PlayerOperations, PlayStopsAPlayingSongFirstButNotAPausedOne)
{
    RecordingLink link;
    // The program true takes any arguments and exits at once, so Play can really start it without
    // side effects.
    PlayerOperations player(link, [] { return std::string("true --x"); });
    EXPECT_EQ(player.Play("/music/a.mp3").start, PlayStart::Started);
    // The playing song is asked about and stopped with a search before each of the two calls.
    EXPECT_EQ(link.calls, (Calls{"Find true", "IsPlaying", "Find true", "PressStop"}));

    link.calls.clear();
    // With 0 the link cannot tell paused from stopped, so Play sends no stop and a paused song is
    // left as it is.
    link.playing = 0;
    EXPECT_EQ(player.Play("/music/a.mp3").start, PlayStart::Started);
    EXPECT_EQ(link.calls, (Calls{"Find true", "IsPlaying"}));
}

// What did not start, and the status line's words for it.
TEST(PlayerOperations, PlaySaysWhyNothingStarted)
{
    test::TempDir dir;
    // A link to the running program, and a program named like Pellucon
    // behind a link named like a player.
    const std::string self = dir / "myplayer";
    // /proc/self/exe leads to the running test program, so myplayer is the same file as the caller
    // although its name says nothing of it.
    ASSERT_EQ(::symlink("/proc/self/exe", self.c_str()), 0);
    WriteBytes(dir / "pellucon", "#!/bin/sh\n");
    // The search along PATH takes executable files only, so without this the link named player
    // would not be found.
    std::filesystem::permissions(dir / "pellucon", std::filesystem::perms::owner_all);
    ASSERT_EQ(::symlink((dir / "pellucon").c_str(), (dir / "player").c_str()), 0);

    // Each case gives the command text, the expected result and the words for the status line. The
    // second value of a PlayResult is the system's error number, here ENOENT for a program that is
    // not there; its text ends the message.
    const struct {
        std::string path;
        PlayResult result;
        std::string text;
    } cases[] = {
        {"true", {PlayStart::Started}, ""},
        {"", {PlayStart::NoPlayerPath}, "Cannot start: no player path"},
        {" \t\n ", {PlayStart::NoPlayerPath}, "Cannot start: no player path"},
        {"\r", {PlayStart::NoPlayerPath}, "Cannot start: no player path"},  // a word, but no program's name
        {"/no/such/player --x", {PlayStart::CannotRun, ENOENT},
         "Cannot start /no/such/player --x: No such file or directory"},
        {"'/usr/bin/env", {PlayStart::OpenQuote}, "Cannot start '/usr/bin/env: a quote is left open"},
        {"true 'x", {PlayStart::OpenQuote}, "Cannot start true 'x: a quote is left open"},
        {self + " --enqueue", {PlayStart::WouldStartItself},
         "The player command would start Pellucon itself: " + self + " --enqueue"},
        {"player", {PlayStart::WouldStartItself}, "The player command would start Pellucon itself: player"},
    };
    // The test folder stands first so that the bare name player is found there; the system folders
    // stay in so that true is found as well.
    const std::string searchPath = dir.path() + ":/usr/bin:/bin";
    const char* saved = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string oldPath = saved ? saved : "";
    ::setenv("PATH", searchPath.c_str(), 1);
    for (const auto& c : cases) {
        RecordingLink link;
        // Something has to be playing, or the count of PressStop below would be 0 in every case.
        link.playing = 1;
        const PlayResult result = PlayerOperations(link, [&] { return c.path; }).Play("/music/a.mp3");
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(PlayResultText(result, c.path), c.text);
        // A command refused before it is tried stops nothing.
        const bool tried = c.result.start == PlayStart::Started || c.result.start == PlayStart::CannotRun;
        // CannotRun counts as tried: /no/such/player is well formed, so the old song is stopped
        // before the start fails. An empty path, an open quote or Pellucon itself is refused
        // earlier and the song plays on.
        EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "PressStop"), tried ? 1 : 0) << c.path;
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(OwnProgram, TheFileACommandStartsIsFoundAsTheStartFindsIt)
{
    test::TempDir dir;
    WriteBytes(dir / "a/tool", "");
    WriteBytes(dir / "b/tool", "#!/bin/sh\n");
    std::filesystem::permissions(dir / "b/tool", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir / "c/tool");  // a folder is no program
    // The three folders hold, in this order, a folder called tool, a file not made executable and
    // an executable one. The search has to pass the first two and take b/tool.
    const std::string path = (dir / "c") + ":" + (dir / "a") + ":" + (dir / "b");
    EXPECT_EQ(FindProgramFile("tool", path.c_str()), dir / "b/tool");  // the first executable one
    // A name with a slash is used as a path and not looked up, so the search path /nowhere does
    // not matter. It still has to be executable, as the next check shows.
    EXPECT_EQ(FindProgramFile(dir / "b/tool", "/nowhere"), dir / "b/tool");
    EXPECT_EQ(FindProgramFile(dir / "a/tool", "/nowhere"), "");
    EXPECT_EQ(FindProgramFile("missing", path.c_str()), "");
    EXPECT_EQ(FindProgramFile("", path.c_str()), "");
    EXPECT_FALSE(IsPelluconProgram(dir / "b/tool"));
    EXPECT_FALSE(IsPelluconProgram("/usr/bin/env"));
    // In a test the running program is the test itself, so this is recognised by being the same
    // file.
    EXPECT_TRUE(IsPelluconProgram("/proc/self/exe"));
}

// xdg-open takes the default application the mimeapps.list files name for
// the song's type; Pellucon's own entry there would open another window.
TEST(DesktopDefault, TheFirstInstalledEntryOfTheFirstListThatNamesTheType)
{
    test::TempDir dir;
    // XDG_CONFIG_HOME and XDG_DATA_HOME are left out, so the user's list is looked for in
    // HOME/.config.
    const std::map<std::string, std::string> variables = {
        {"HOME", dir / "home"},
        {"XDG_CONFIG_DIRS", dir / "etc"},
        {"XDG_DATA_DIRS", dir / "share"},
        {"XDG_CURRENT_DESKTOP", "Odd:Other"},
    };
    // Answers nullptr for a name not in the map, as getenv does for an unset variable. The
    // pointers stay good because the map is constant and outlives the lookups.
    const EnvironmentLookup environment = [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    // An entry counts as installed when its file is in an applications folder. gone.desktop gets
    // no file, which makes it the removed one below.
    for (const char* entry : {"pellucon.desktop", "player.desktop"})
        WriteBytes(dir / "share/applications/" + entry, "[Desktop Entry]\n");
    WriteBytes(dir / "etc/mimeapps.list", "[Default Applications]\naudio/mpeg=player.desktop\naudio/x-vqf=player.desktop\n");
    // The user's own list comes first: a removed entry in it is passed by,
    // another group's key does not count.
    WriteBytes(dir / "home/.config/mimeapps.list", "[Added Associations]\naudio/mpeg=pellucon.desktop\n"
                                                   "[Default Applications]\r\n"
                                                   "audio/x-vqf=gone.desktop;pellucon.desktop;\r\n");
    // The user's list names gone.desktop, which is not installed, then pellucon.desktop, which is.
    // That answers the question, so the player.desktop of the list in etc is not reached.
    EXPECT_EQ(DefaultApplicationFor("audio/x-vqf", environment), "pellucon.desktop");
    // The user's list has audio/mpeg only under Added Associations, so the search goes on to etc
    // and finds player.desktop.
    EXPECT_EQ(DefaultApplicationFor("audio/mpeg", environment), "player.desktop");
    EXPECT_EQ(DefaultApplicationFor("audio/flac", environment), "");
    // The desktop's own list before the common one.
    WriteBytes(dir / "home/.config/odd-mimeapps.list", "[Default Applications]\naudio/x-vqf=player.desktop\n");
    // The first name in XDG_CURRENT_DESKTOP, Odd, gives the lower-case file name
    // odd-mimeapps.list. The same question was answered with pellucon.desktop before this file
    // existed.
    EXPECT_EQ(DefaultApplicationFor("audio/x-vqf", environment), "player.desktop");

    // The type comes from the file name's ending, in either case. The dot in the folder m.mp3 does
    // not count, and a name without an ending has no type.
    const struct {
        const char* song;
        const char* type;
    } types[] = {{"/m/a.mp3", "audio/mpeg"}, {"/m/B.VQF", "audio/x-vqf"}, {"/m.mp3/song", ""}, {"/m/song", ""}};
    for (const auto& t : types)
        EXPECT_EQ(SongMimeType(t.song), t.type) << t.song;
}

TEST(PlayerOperations, XdgOpenThatWouldOpenPelluconIsRefused)
{
    test::TempDir dir;
    WriteBytes(dir / "bin/xdg-open", "#!/bin/sh\ntouch \"$0.ran\"\n");
    std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    WriteBytes(dir / "data/applications/pellucon.desktop", "[Desktop Entry]\n");
    WriteBytes(dir / "config/mimeapps.list", "[Default Applications]\naudio/x-vqf=pellucon.desktop\n");
    // PATH holds only the test's folder, so xdg-open is the script above. The two system-wide
    // lists point to a folder that does not exist, which keeps the machine's own defaults out of
    // the result.
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"PATH", dir / "bin"}, {"XDG_CONFIG_HOME", dir / "config"}, {"XDG_DATA_HOME", dir / "data"},
        {"XDG_CONFIG_DIRS", dir / "none"}, {"XDG_DATA_DIRS", dir / "none"}};
    // An empty optional marks a variable that was unset. It has to be unset again later, since an
    // empty value is not the same thing.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : settings) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    RecordingLink link;
    PlayerOperations player(link, [] { return std::string("xdg-open"); });
    // The ending .vqf gives audio/x-vqf, whose default is pellucon.desktop, so starting xdg-open
    // would come back to Pellucon. For .mp3 no list here names an application and the start goes
    // ahead.
    EXPECT_EQ(player.Play("/music/a.vqf").start, PlayStart::WouldStartItself);
    EXPECT_FALSE(std::filesystem::exists(dir / "bin/xdg-open.ran"));
    EXPECT_EQ(player.Play("/music/a.mp3").start, PlayStart::Started);  // another type's default
    for (const auto& [name, value] : saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

// The gauge after Play: moved while playing, left while paused or unheard,
// hidden once the player stopped by itself or went away.
TEST(PlayerGauge, HidesOnlyAHaltThatIsBelieved)
{
    using Action = PlayerGauge::Action;
    using Step = PlayerGauge::Step;
    // Time is passed in as an argument, so the test moves it forward by adding to t0 and never
    // waits.
    const auto t0 = PlayerGauge::Clock::now();
    // 90000 ms of 180 s is the 50 percent expected below. Paused and halted both say not playing
    // and differ only in the last flag, which alone can hide the gauge.
    const PlayerProgress playing{1, 90000, 180, false};
    const PlayerProgress paused{0, 0, 0, false};
    const PlayerProgress halted{0, 0, 0, true};

    PlayerGauge gauge;
    EXPECT_EQ(gauge.Tick(halted, t0), (Step{Action::Hide, 0}));  // nothing was played
    gauge.Played(t0);
    // Just started: the player is not on the bus yet, or still stopped by Play.
    EXPECT_EQ(gauge.Tick(halted, t0 + std::chrono::seconds(1)), Step{});
    // No value stands for a player that has not answered; the gauge stays as it is.
    EXPECT_EQ(gauge.Tick(std::nullopt, t0 + std::chrono::seconds(1)), Step{});
    EXPECT_EQ(gauge.Tick(playing, t0 + std::chrono::seconds(2)), (Step{Action::Move, 50}));
    EXPECT_EQ(gauge.Tick(paused, t0 + std::chrono::seconds(3)), Step{});
    EXPECT_EQ(gauge.Tick(halted, t0 + std::chrono::seconds(4)), (Step{Action::Hide, 0}));  // heard, then stopped

    // A player that never comes up: hidden after the grace.
    gauge.Played(t0);
    // The grace ends exactly at kStartGrace: one millisecond earlier nothing happens, at that
    // moment the gauge hides. Played also has to forget that the earlier song was heard, or the
    // first of these two checks would hide already.
    EXPECT_EQ(gauge.Tick(halted, t0 + PlayerGauge::kStartGrace - std::chrono::milliseconds(1)), Step{});
    EXPECT_EQ(gauge.Tick(halted, t0 + PlayerGauge::kStartGrace), (Step{Action::Hide, 0}));
}

TEST(PlayerPath, PlayCommandLineEndsInTheSongAsOneArgument)
{
    using Words = std::vector<std::string>;
    // No argv means there is no command to run: the path holds no word or leaves a quote open.
    // Quotes are taken off the path's words only. The song is added as it stands, so blanks,
    // quotes, semicolons and stars in its name stay part of one argument.
    const struct {
        const char* path;
        const char* song;
        std::optional<Words> argv;
    } cases[] = {
        {"xdg-open", "/m/a.mp3", Words{"xdg-open", "/m/a.mp3"}},
        {"'/opt/My Player/play' --enqueue \"two words\"", "/m/it's \"q\" & `x` *.mp3",
         Words{"/opt/My Player/play", "--enqueue", "two words", "/m/it's \"q\" & `x` *.mp3"}},
        {"mpv", "/m/a; touch pwned.mp3", Words{"mpv", "/m/a; touch pwned.mp3"}},
        {"mpv --no-video", "", Words{"mpv", "--no-video"}},  // no current file: the player alone
        {"  ", "/m/a.mp3", std::nullopt},
        {"'open quote", "/m/a.mp3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayCommandLine(c.path, c.song), c.argv) << c.path << " | " << c.song;
}

TEST(PlayerPath, NameHintIsTheProgramsBaseName)
{
    // The hint is what follows the last slash of the first word, after quotes are removed.
    // /usr/bin/ ends in a slash and leaves nothing, and an open quote gives no word at all, so
    // both hints are empty.
    const struct {
        const char* path;
        const char* hint;
    } cases[] = {
        {"xdg-open", "xdg-open"},
        {"\"/opt/My Player/play\" --enqueue", "play"},
        {"  audacious   -e ", "audacious"},
        {"/usr/bin/", ""},
        {"", ""},
        {"   ", ""},
        {"'open quote", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerNameHint(c.path), c.hint) << c.path;
}

TEST(PlayerOperations, NoPlayerLinkAnswersZero)
{
    NoPlayerLink link;
    // There is no path function here either, so the operations must manage without one. Pause and
    // Stop have no result to compare; they only have to return.
    PlayerOperations player(link, {});
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(player.LengthSeconds(), 0);
    player.Pause();
    player.Stop();
}

TEST(Progress, PercentOfTheSongPlayed)
{
    // The percentage is positionMs / (lengthSeconds * 10), rounded to the nearest whole number
    // with halves going to the even one, and held between 0 and 100. So 90000 / 1800 is 50, 1500 /
    // 1000 is 1.5 and gives 2, and 200000 / 1800 is about 111 and gives 100.
    const struct {
        int64_t positionMs;
        int64_t lengthSeconds;
        int percent;
    } cases[] = {
        {90000, 180, 50},
        {2500, 100, 2},  // 2.5: the even neighbour
        {3500, 100, 4},  // 3.5: the even neighbour
        {1500, 100, 2},
        {1499, 100, 1},
        {5000, 0, 0},    // no length: nothing to divide by
        {5000, -1, 0},   // unknown length: negative, shown as 0
        {0, 180, 0},
        {200000, 180, 100},  // past the end: the gauge's top
        {INT64_MAX, 1, 100},
        {INT64_MAX / 2, INT64_MAX / 4, 0},  // no product overflows
        {int64_t{3'000'000'000'000}, int64_t{400'000'000'000}, 1},
    };
    // In the last two cases the quotients are about 0.2 and exactly 0.75, which give 0 and 1.
    // Multiplying INT64_MAX / 4 by 10 would not fit in 64 bits, so the calculation must not form
    // that product in an int64_t.
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.positionMs, c.lengthSeconds), c.percent)
            << c.positionMs << " ms of " << c.lengthSeconds << " s";
}

} // namespace
} // namespace pellucon
