#pragma once
// What the player operations need of a media player, whatever carries the
// messages to it. Toolkit-neutral: the window and the tests hand in the link
// they want.

#include <cstdint>
#include <optional>
#include <string>

namespace pellucon {

// What the gauge shows of a player: the three queries' answers at one moment.
struct PlayerProgress {
    int32_t playing = 0;       // as IsPlaying
    int64_t positionMs = 0;    // as PositionMs; asked only while playing
    int64_t lengthSeconds = 0; // as LengthSeconds; asked only while playing
    // Nothing plays nor waits paused: the player says it stopped, or no
    // player is there to ask. False when the link cannot tell.
    bool halted = false;
    bool operator==(const PlayerProgress&) const = default;
};

class PlayerLink {
public:
    virtual ~PlayerLink() = default;

    // Looks for a player now; the calls that follow go to the one found, or
    // nowhere when there is none. A player whose name contains `nameHint`
    // (ignoring letter case) is taken before the others.
    virtual void Find(const std::string& nameHint) = 0;

    // Queries answer 0 when no player was found or it does not answer.
    // 1 while a song is playing; 0 when stopped or paused.
    virtual int32_t IsPlaying() = 0;
    // How far the current song has played, in milliseconds.
    virtual int64_t PositionMs() = 0;
    // The current song's length in whole seconds; -1 when the player does not know it.
    virtual int64_t LengthSeconds() = 0;

    // Whether the player found is stopped, or none was found; false when the
    // link cannot tell (a link without a way to ask never can).
    virtual bool IsHalted() { return false; }

    // The player's pause button: pauses a playing song, resumes a paused one.
    virtual void PressPause() = 0;
    virtual void PressStop() = 0;

    // For the gauge's timer, which must never wait: the latest progress the
    // link knows of the player found with `nameHint`, or nullopt while it
    // knows none. A link whose queries may wait answers from what it last
    // heard and asks afresh in the background. This one asks at once, each
    // query after its own search: for links whose queries never wait.
    virtual std::optional<PlayerProgress> LatestProgress(const std::string& nameHint)
    {
        PlayerProgress progress;
        Find(nameHint);
        progress.playing = IsPlaying();
        if (progress.playing != 1) {
            Find(nameHint);
            progress.halted = IsHalted();
            return progress;
        }
        Find(nameHint);
        progress.positionMs = PositionMs();
        Find(nameHint);
        progress.lengthSeconds = LengthSeconds();
        return progress;
    }
};

// No way to reach a player (no session bus): every query answers 0 and the
// commands do nothing. Fakes of the tests build on it.
class NoPlayerLink : public PlayerLink {
public:
    void Find(const std::string&) override {}
    int32_t IsPlaying() override { return 0; }
    int64_t PositionMs() override { return 0; }
    int64_t LengthSeconds() override { return 0; }
    void PressPause() override {}
    void PressStop() override {}
};

} // namespace pellucon
