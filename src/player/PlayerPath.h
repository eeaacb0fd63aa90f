#pragma once
// What the player path (the command the user sets to play a song) gives: the
// program name the player search prefers, and the command line of Play.

#include <optional>
#include <string>
#include <vector>

namespace pellucon {

// The name the search prefers for a player path: the base name of the
// program it starts ("/opt/My Player/play" --enqueue gives "play"); empty
// when the path has no words.
std::string PlayerNameHint(const std::string& playerPath);

// The program and arguments that play `song`: the player path cut into
// words like a shell cuts them, but for no shell to run, and the song's
// path as one argument after them, whatever characters it holds (none when
// `song` is empty). nullopt when the path has no words or leaves a quote open.
std::optional<std::vector<std::string>> PlayCommandLine(const std::string& playerPath, const std::string& song);

// Whether the path holds nothing but blanks (spaces, tabs, line ends).
bool IsBlankPlayerPath(const std::string& playerPath);

// There are no short (8.3) names here: the path as it is.
std::string ShortFormPath(const std::string& path);

} // namespace pellucon
