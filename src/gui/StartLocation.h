#pragma once
// Where the window opens when the command line names a place: the folder
// list, the drive box and the file list go to the folder before the window
// is shown, and the file is selected once the window has taken its stored
// settings (which may change the file list's mask).

#include <string>

namespace pellucon {

class TForm1;

struct TStartLocation {
    std::string folder;    // empty: the window stays in the current folder
    std::string fileName;  // a name in that folder to select; empty for none
};

// Call before the window is first shown. A folder that cannot be read is
// reported in the error box and the window stays where it was; a file that
// the list does not show (another mask, a hidden name) leaves nothing
// selected.
void GoToStartLocation(TForm1& form, const TStartLocation& start);

} // namespace pellucon
