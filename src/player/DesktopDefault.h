#pragma once
// Which program the desktop's opener (xdg-open) would hand a song to: the
// default application the mimeapps.list files name for the song's type.
// Only those small files of the user's and the system's are read; no other
// program is asked, so nothing is waited for.

#include <functional>
#include <string>

namespace pellucon {

// The type the desktop gives a song by its name: audio/mpeg for ".mp3",
// audio/x-vqf for ".vqf" (any letter case); empty for another name.
std::string SongMimeType(const std::string& song);

// The environment variables the lookup reads (XDG_CONFIG_HOME, HOME, ...).
using EnvironmentLookup = std::function<const char*(const char*)>;

// The desktop entry ("vlc.desktop") the mimeapps.list files name first as
// the default application for `mimeType` among those installed: the files
// of $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and
// $XDG_DATA_DIRS/applications in that order, each desktop's own list
// ($XDG_CURRENT_DESKTOP-mimeapps.list) before the common one. Empty when
// none names one. A file that cannot be read counts as none.
std::string DefaultApplicationFor(const std::string& mimeType, const EnvironmentLookup& environment);

} // namespace pellucon
