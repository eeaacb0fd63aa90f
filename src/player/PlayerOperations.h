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

// How Play ended.
enum class PlayStart {
    Started,
    NoPlayerPath,      // nothing started, and the player path is blank
    OpenQuote,         // nothing started: the player path leaves a quote open
    CannotRun,         // nothing started: the path's program cannot be run (see PlayResult::error)
    WouldStartItself,  // nothing started: the path's program is Pellucon
};

struct PlayResult {
    PlayStart start = PlayStart::Started;
    int error = 0;  // for CannotRun: the errno of the start
    bool operator==(const PlayResult&) const = default;
};

// What the status line says of a Play that started nothing, with the player
// path as the user set it; empty for one that started.
std::string PlayResultText(const PlayResult& result, const std::string& playerPath);

class PlayerOperations {
public:
    // `playerPath` answers the player path as the user set it now; the search
    // prefers the player named like the program it starts.
    PlayerOperations(PlayerLink& link, std::function<std::string()> playerPath);

    // Whether a song is playing (a paused one is not).
    bool IsPlaying();
    // How far the current song has played, in milliseconds.
    int64_t PositionMs();
    // The current song's length in whole seconds, -1 when the player does not know it.
    int64_t LengthSeconds();
    // The player's pause button: pauses a playing song, resumes a paused one.
    void Pause();
    void Stop();
    // Stops a playing song (not a paused one), then starts the player path
    // with `song` as its last argument; an empty `song` adds none. The
    // program runs detached, and no shell takes part. A path that cannot
    // be cut into words, or whose program is Pellucon (xdg-open too, when
    // the desktop's default for the song's type is Pellucon's entry), is
    // refused before anything is stopped.
    PlayResult Play(const std::string& song);
    // The gauge's reading, never waiting on the player: what the link last
    // heard of it (see PlayerLink::LatestProgress).
    std::optional<PlayerProgress> LatestProgress();

private:
    // The player path's program name, for the search.
    std::string NameHint() const;
    // Searches for the player; the link's next call goes to the one found.
    PlayerLink& Found();

    PlayerLink& link_;
    std::function<std::string()> playerPath_;
};

} // namespace pellucon
