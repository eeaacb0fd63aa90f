#include "player/PlayerOperations.h"

#include "platform/CommandWords.h"

#include <utility>

namespace pellucon {

PlayerOperations::PlayerOperations(PlayerLink& link, std::function<std::string()> playerPath)
    : link_(link)
    , playerPath_(std::move(playerPath))
{
}

void PlayerOperations::FindWinamp()
{
    link_.Find(PlayerNameHint(playerPath_ ? playerPath_() : std::string()));
}

int32_t PlayerOperations::WinampIsPlaying()
{
    FindWinamp();
    return link_.IsPlaying();
}

int64_t PlayerOperations::WinampOutputTime(int32_t mode)
{
    FindWinamp();
    switch (mode) {
    case 0: return link_.PositionMs();
    case 1: return link_.LengthSeconds();
    default: return 0;
    }
}

void PlayerOperations::WinampCommand(int32_t id)
{
    FindWinamp();
    if (id == kWinampPauseCommand)
        link_.PressPause();
    else if (id == kWinampStopCommand)
        link_.PressStop();
}

void PlayerOperations::WinampPause()
{
    WinampCommand(kWinampPauseCommand);
}

void PlayerOperations::WinampStop()
{
    WinampCommand(kWinampStopCommand);
}

std::optional<PlayerProgress> PlayerOperations::LatestProgress()
{
    return link_.LatestProgress(PlayerNameHint(playerPath_ ? playerPath_() : std::string()));
}

std::string PlayerNameHint(const std::string& playerPath)
{
    const auto words = SplitCommandWords(playerPath);
    if (!words || words->empty())
        return {};
    const std::string& program = words->front();
    const size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

} // namespace pellucon
