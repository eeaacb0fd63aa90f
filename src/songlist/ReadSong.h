#pragma once
// One folder entry becomes at most one song record: the MP3 and VQF readers,
// the author and duration texts, and the ".vql" link file of an HTML run.

#include "songlist/GenerationRun.h"
#include "songlist/SongRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellucon {

struct TFolderEntry {
    std::string name;        // the file system's bytes
    std::string shortName;   // always empty on Linux (no 8.3 names)
    int64_t size = 0;
};

// Whether ReadSong takes the entry at all: an MP3 name while ScanMP3 is set,
// or a VQF name while ScanVQF is set. Nothing else is opened.
bool IsSongCandidate(const TRunState& state, std::string_view name);

// Updates SongCount and StatusPath; writes the ".vql" file of a VQF song when
// TextList is clear. Answers the record to append, if the entry is a song.
std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder, const TFolderEntry& entry);

} // namespace pellucon
