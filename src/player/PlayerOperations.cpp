/*
 * Drives a media player through the link: each query or command searches for the player anew, with
 * the name hint taken from the player path as it is set at that moment. Play first runs its
 * refusals (blank path, open quote, a program that leads back here) and only then stops the
 * current song and starts the command.
 */
#include "player/PlayerOperations.h"

#include "platform/DetachedProcess.h"
#include "player/DesktopDefault.h"
#include "player/OwnProgram.h"
#include "player/PlayerPath.h"

#include <cstdlib>
#include <cstring>

#include <utility>

namespace pellucon {

namespace {

// xdg-open hands a song to the desktop's default application for its type,
// which may be Pellucon's own entry (chosen once with "Open with").
bool OpenerHandsToPellucon(const std::string& program, const std::string& song)
{
    // Only the base name counts: "/usr/bin/xdg-open" and a bare "xdg-open" both match. Without a
    // song there is no type to look up.
    const size_t slash = program.find_last_of('/');
    if (song.empty() || program.substr(slash == std::string::npos ? 0 : slash + 1) != "xdg-open")
        return false;
    const std::string type = SongMimeType(song);
    return !type.empty() &&
           DefaultApplicationFor(type, [](const char* name) { return std::getenv(name); }) == "pellucon.desktop";
}

} // namespace

// The link is held by reference, so it must outlive this object.
PlayerOperations::PlayerOperations(PlayerLink& link, std::function<std::string()> playerPath)
    : link_(link)
    , playerPath_(std::move(playerPath))
{
}

std::string PlayerOperations::NameHint() const
{
    // Calling an empty std::function would throw, so an unset one counts as an empty path.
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

PlayResult PlayerOperations::Play(const std::string& song)
{
    const std::string path = playerPath_ ? playerPath_() : std::string();
    // Blanks alone (a carriage return is one, though no word break) name no program.
    if (IsBlankPlayerPath(path))
        return {PlayStart::NoPlayerPath};
    const auto argv = PlayCommandLine(path, song);
    if (!argv)
        return {PlayStart::OpenQuote};
    // A program that is not found passes this check; the start below then reports its own error.
    const std::string program = FindProgramFile(argv->front(), std::getenv("PATH"));
    if (!program.empty() && (IsPelluconProgram(program) || OpenerHandsToPellucon(program, song)))
        return {PlayStart::WouldStartItself};
    // This stays behind the refusals, so that a refused Play leaves the current song running.
    if (IsPlaying())
        Stop();
    const int error = StartDetached(*argv).error;
    if (error != 0)
        return {PlayStart::CannotRun, error};
    return {PlayStart::Started};
}

std::string PlayResultText(const PlayResult& result, const std::string& playerPath)
{
    switch (result.start) {
    case PlayStart::Started: break;
    case PlayStart::NoPlayerPath: return "Cannot start: no player path";
    case PlayStart::OpenQuote: return "Cannot start " + playerPath + ": a quote is left open";
    case PlayStart::CannotRun: return "Cannot start " + playerPath + ": " + std::strerror(result.error);
    case PlayStart::WouldStartItself: return "The player command would start Pellucon itself: " + playerPath;
    }
    return {};
}

std::optional<PlayerProgress> PlayerOperations::LatestProgress()
{
    // Found() is not used here: its search could wait, so the link gets the hint and decides
    // itself when to search.
    return link_.LatestProgress(NameHint());
}

} // namespace pellucon
