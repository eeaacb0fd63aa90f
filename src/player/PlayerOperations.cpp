#include "player/PlayerOperations.h"

#include "platform/DetachedProcess.h"
#include "player/PlayerPath.h"

#include <utility>

namespace pellucon {

PlayerOperations::PlayerOperations(PlayerLink& link, std::function<std::string()> playerPath)
    : link_(link)
    , playerPath_(std::move(playerPath))
{
}

std::string PlayerOperations::NameHint() const
{
    return PlayerNameHint(playerPath_ ? playerPath_() : std::string());
}

PlayerLink& PlayerOperations::Found()
{
    link_.Find(NameHint());
    return link_;
}

bool PlayerOperations::IsPlaying()
{
    return Found().IsPlaying() == 1;
}

int64_t PlayerOperations::PositionMs()
{
    return Found().PositionMs();
}

int64_t PlayerOperations::LengthSeconds()
{
    return Found().LengthSeconds();
}

void PlayerOperations::Pause()
{
    Found().PressPause();
}

void PlayerOperations::Stop()
{
    Found().PressStop();
}

PlayStart PlayerOperations::Play(const std::string& song)
{
    if (IsPlaying())
        Stop();
    const std::string path = playerPath_ ? playerPath_() : std::string();
    const auto argv = PlayCommandLine(path, song);
    if (argv && StartDetached(*argv).error == 0)
        return PlayStart::Started;
    return IsBlankPlayerPath(path) ? PlayStart::NoPlayerPath : PlayStart::Failed;
}

std::optional<PlayerProgress> PlayerOperations::LatestProgress()
{
    return link_.LatestProgress(NameHint());
}

} // namespace pellucon
