#pragma once
// The folder walk of a run: every entry below the scan folder, depth first in
// the order the file system lists them; every file goes to ReadSong and its
// record into the list file.

#include "songlist/GenerationRun.h"
#include "songlist/ListFile.h"

#include <string>

namespace pellucon {

// Walks folder (ending in "/") and everything below it. A real folder whose
// name does not begin with "." is walked where it is met, before the next
// entry; a hidden folder and a link to a folder are skipped; every other file
// is handed to ReadSong. Each sub-folder is opened in its parent without
// following a link, so a folder that is swapped for a link during the walk
// is passed over like any link, and the walk never leaves the tree. A
// sub-folder that cannot be listed (unreadable, gone, deeper than the open
// folders allowed) is skipped and reported through callbacks.folderSkipped;
// folder itself not listable raises.
// With jobs above 1, that many threads open and probe the songs ahead of the
// walk; records, callbacks, ".vql" files and the first failure come exactly
// as with one.
void WalkFolder(TRunState& state, TListFile& list, const std::string& folder,
                const TRunCallbacks& callbacks, int jobs = 1);

// Starts the walk at scanFolder, with "/" appended unless it ends in one.
void scandirs(TRunState& state, TListFile& list, const std::string& scanFolder,
              const TRunCallbacks& callbacks, int jobs = 1);

} // namespace pellucon
