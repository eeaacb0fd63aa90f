#pragma once
// Whether a player command would start this program: a desktop's opener,
// or a link named like a player, may lead back to Pellucon, which plays
// nothing; such a start would only open another window.

#include <string>

namespace pellucon {

// The file a command's first word starts, found as the program start finds
// it: a word with a "/" as it stands (a relative one from the current
// folder), a bare name in the folders of `searchPath` (PATH; the system's
// default folders when it is null), the first executable regular file of
// that name. Empty when there is none.
std::string FindProgramFile(const std::string& word, const char* searchPath);

// Whether `file`, links followed, is `ownExecutable` (by default the
// running program's own, /proc/self/exe) or a program named "pellucon".
bool IsPelluconProgram(const std::string& file, const std::string& ownExecutable = "/proc/self/exe");

} // namespace pellucon
