#include "player/PlayerOperations.h"
#include "player/PlayerPath.h"
#include "player/Progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pellucon {
namespace {

// Answers fixed values and writes down every call, searches included.
class RecordingLink final : public PlayerLink {
public:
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
    PlayerOperations player(link, [&] { return path; });

    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 90000);
    EXPECT_EQ(player.LengthSeconds(), 180);
    player.Pause();
    path = "'/opt/My Player/vlc' --enqueue";  // read afresh at every search
    player.Stop();
    EXPECT_EQ(link.calls, (Calls{"Find mpv", "IsPlaying", "Find mpv", "PositionMs", "Find mpv",
                                 "LengthSeconds", "Find mpv", "PressPause", "Find vlc", "PressStop"}));
}

TEST(PlayerOperations, LatestProgressOfALinkThatNeverWaitsIsAskedAtOnce)
{
    RecordingLink link;
    PlayerOperations player(link, [] { return std::string("mpv"); });
    EXPECT_EQ(player.LatestProgress(), (PlayerProgress{1, 90000, 180}));
    EXPECT_EQ(link.calls,
              (Calls{"Find mpv", "IsPlaying", "Find mpv", "PositionMs", "Find mpv", "LengthSeconds"}));

    NoPlayerLink none;  // not playing: nothing more is asked
    EXPECT_EQ(PlayerOperations(none, {}).LatestProgress(), PlayerProgress{});
}

TEST(PlayerOperations, PlayStopsAPlayingSongFirstButNotAPausedOne)
{
    RecordingLink link;
    PlayerOperations player(link, [] { return std::string("true --x"); });
    EXPECT_EQ(player.Play("/music/a.mp3"), PlayStart::Started);
    EXPECT_EQ(link.calls, (Calls{"Find true", "IsPlaying", "Find true", "PressStop"}));

    link.calls.clear();
    link.playing = 0;
    EXPECT_EQ(player.Play("/music/a.mp3"), PlayStart::Started);
    EXPECT_EQ(link.calls, (Calls{"Find true", "IsPlaying"}));
}

TEST(PlayerOperations, PlayTellsABlankPlayerPathFromOneThatCannotStart)
{
    const struct {
        const char* path;
        PlayStart start;
    } cases[] = {
        {"true", PlayStart::Started},
        {"", PlayStart::NoPlayerPath},
        {" \t\n ", PlayStart::NoPlayerPath},
        {"\r", PlayStart::NoPlayerPath},  // a word, but no program's name
        {"/no/such/player --x", PlayStart::Failed},
        {"'/usr/bin/env", PlayStart::Failed},  // the quote is left open
        {"true 'x", PlayStart::Failed},
    };
    for (const auto& c : cases) {
        NoPlayerLink none;
        EXPECT_EQ(PlayerOperations(none, [&] { return std::string(c.path); }).Play("/music/a.mp3"), c.start)
            << c.path;
    }
}

TEST(PlayerPath, PlayCommandLineEndsInTheSongAsOneArgument)
{
    using Words = std::vector<std::string>;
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
    PlayerOperations player(link, {});
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(player.LengthSeconds(), 0);
    player.Pause();
    player.Stop();
}

TEST(Progress, PercentOfTheSongPlayed)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.positionMs, c.lengthSeconds), c.percent)
            << c.positionMs << " ms of " << c.lengthSeconds << " s";
}

} // namespace
} // namespace pellucon
