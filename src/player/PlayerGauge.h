#pragma once
// What the timer's tick does to the gauge after Play has shown it: moves it
// while a song plays, leaves it while the player is paused or cannot be
// heard, and hides it once the player has stopped by itself or gone away.
//
// A player just started takes a while to come onto the bus and to load the
// song, and the one Play stopped reads as stopped until it does: a halt is
// believed only once the player has been heard playing since the Play, or
// when it has not been for kStartGrace.

#include "player/PlayerLink.h"

#include <chrono>
#include <optional>

namespace pellucon {

class PlayerGauge {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kStartGrace{10000};

    enum class Action { Leave, Move, Hide };
    struct Step {
        Action action = Action::Leave;
        int percent = 0;  // for Move
        bool operator==(const Step&) const = default;
    };

    // Play showed the gauge at `now`.
    void Played(Clock::time_point now);
    // The tick's step for the link's latest progress (nullopt: it knows none).
    Step Tick(const std::optional<PlayerProgress>& progress, Clock::time_point now);

private:
    std::optional<Clock::time_point> playedAt_;
    bool heardPlaying_ = false;
};

} // namespace pellucon
