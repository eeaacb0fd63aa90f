/*
 * Turns each timer tick's player reading into a gauge step, remembering the last Play and whether
 * playing was heard since.
 */
#include "player/PlayerGauge.h"

#include "player/Progress.h"

namespace pellucon {

void PlayerGauge::Played(Clock::time_point now)
{
    playedAt_ = now;
    heardPlaying_ = false;
}

PlayerGauge::Step PlayerGauge::Tick(const std::optional<PlayerProgress>& progress, Clock::time_point now)
{
    if (!progress)
        return {};
    if (progress->playing == 1) {
        heardPlaying_ = true;
        return {Action::Move, ProgressPercent(progress->positionMs, progress->lengthSeconds)};
    }
    if (!progress->halted)
        return {};  // paused, or the player's state is not known
    // With no Play recorded a halt hides at once; unheard after a Play, it is ignored at 9999 ms
    // and hides at 10000.
    if (heardPlaying_ || !playedAt_ || now - *playedAt_ >= kStartGrace)
        return {Action::Hide, 0};
    return {};
}

} // namespace pellucon
