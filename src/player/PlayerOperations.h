#pragma once
// The player remote control's operations. Each one searches for the player
// first, so that it reaches whatever player runs at that moment, then sends
// its query or command through the player link.

#include "player/PlayerLink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pellucon {

// Command ids of the player's buttons.
inline constexpr int32_t kWinampPauseCommand = 40046;
inline constexpr int32_t kWinampStopCommand = 40047;

class PlayerOperations {
public:
    // `playerPath` answers the player path as the user set it now; the search
    // prefers the player named like the program it starts.
    PlayerOperations(PlayerLink& link, std::function<std::string()> playerPath);

    void FindWinamp();
    // 1 while a song is playing, otherwise 0.
    int32_t WinampIsPlaying();
    // Mode 0: the position in milliseconds; mode 1: the song's length in
    // seconds (-1 when unknown). Any other mode asks nothing and answers 0.
    int64_t WinampOutputTime(int32_t mode);
    // The pause and stop ids reach the player; it has no other buttons here.
    void WinampCommand(int32_t id);
    void WinampPause();
    void WinampStop();
    // The gauge's reading, never waiting on the player: what the link last
    // heard of it (see PlayerLink::LatestProgress).
    std::optional<PlayerProgress> LatestProgress();

private:
    PlayerLink& link_;
    std::function<std::string()> playerPath_;
};

// The name the search prefers for a player path: the base name of the
// program it starts ("/opt/My Player/play" --enqueue gives "play"); empty
// when the path has no words.
std::string PlayerNameHint(const std::string& playerPath);

} // namespace pellucon
