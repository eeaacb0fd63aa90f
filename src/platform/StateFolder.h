#pragma once
// The program's state folder: what it keeps between runs that is neither a
// setting nor a user's file (the record of the last tag save).

#include <string>

namespace pellucon {

// "$XDG_STATE_HOME/pellucon", or "$HOME/.local/state/pellucon" when that
// variable is unset or not an absolute path.
std::string StateFolder();

// Creates folder and its missing parents, each new one private to the user
// (0700). An existing folder stays as it is; anything else at one of the
// names raises EInOutError naming it.
void MakePrivateFolders(const std::string& folder);

} // namespace pellucon
