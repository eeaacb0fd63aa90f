#pragma once
// The ".vql" link files of an HTML run: one per VQF song, in OutputDir, each
// holding the song file's full path, so that a row linking its "stream"
// reaches the song. Written after the walk, when every record is in the list
// file: a run that fails before leaves no link file behind, and none is
// written for a song that has no record.

#include "songlist/GenerationRun.h"
#include "songlist/ListFile.h"

namespace pellucon {

// Writes the link file of every VQF record, in list order. A link-file name
// already taken in this run by another song becomes "name (2).vql", then
// "name (3).vql", and the record's Stream says so; the first song keeps the
// plain name. A link file that already holds its text is not rewritten.
// With jobs above 1, that many threads look at the link files already there.
void WriteLinkFiles(const TRunState& state, TListFile& list, int jobs = 1);

} // namespace pellucon
