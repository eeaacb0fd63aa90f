/*
 * Cuts the player path into words, for the search's name hint and for Play's argument list.
 */
#include "player/PlayerPath.h"

#include "platform/CommandWords.h"

namespace pellucon {

std::string PlayerNameHint(const std::string& playerPath)
{
    const auto words = SplitCommandWords(playerPath);
    // An open quote gives no hint either, just like a path without words.
    if (!words || words->empty())
        return {};
    const std::string& program = words->front();
    const size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

std::optional<std::vector<std::string>> PlayCommandLine(const std::string& playerPath, const std::string& song)
{
    auto argv = SplitCommandWords(playerPath);
    if (!argv || argv->empty())
        return std::nullopt;
    if (!song.empty())
        argv->push_back(ShortFormPath(song));
    return argv;
}

bool IsBlankPlayerPath(const std::string& playerPath)
{
    // An empty path counts as blank too, since the search finds nothing in it.
    return playerPath.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

std::string ShortFormPath(const std::string& path)
{
    return path;
}

} // namespace pellucon
