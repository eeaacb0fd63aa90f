#pragma once
// One folder entry becomes at most one song record: the MP3 and VQF readers,
// the author and duration texts. A VQF song's Stream names its ".vql" link
// file, which the run writes after the walk (LinkFiles.h).

#include "songlist/GenerationRun.h"
#include "songlist/SongRecord.h"
#include "songlist/StoredRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellucon {

class TFolderHandle;
struct TSongProbe;
enum class TSongFileType;

struct TFolderEntry {
    std::string name;        // the file system's bytes
    std::string shortName;   // always empty on Linux (no 8.3 names)
    // The size in bytes; -1 when the listing gave none: then it is taken
    // from the opened file.
    int64_t size = 0;
};

// Whether ReadSong takes the entry at all: an MP3 name while ScanMP3 is set,
// or a VQF name while ScanVQF is set. Nothing else is opened.
bool IsSongCandidate(const TRunState& state, std::string_view name);
// The type ReadSong takes the entry as; Neither when it is no candidate.
TSongFileType CandidateType(const TRunState& state, std::string_view name);

// Probes a candidate of the walk, opened by name in its open folder; the
// listed size is kept when the listing gave one. Safe on any thread.
TSongProbe ProbeSong(TSongFileType type, const TFolderHandle& folder, const TFolderEntry& entry) noexcept;

// Updates SongCount and StatusPath. Answers the record to append, if the
// entry is a song. The probe's failure is raised here, at the song's turn.
std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder,
                                    const TFolderEntry& entry, const TSongProbe& probe);

// A song's texts as ReadSong makes them, for the list file to store
// straight: views of the probe's texts, of folder and entry, and of the
// texts made here (decoded, composed, joined), which keep their room from
// song to song. Valid while those and this live, until the next ReadSong.
struct TListedSong {
    TSongTextViews views;
    std::string title, artist, album, comment, copyright, author, fileName, stream, timeBps;
};
bool ReadSong(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
              TListedSong& song);

// The same with the probe made here, the file opened by name in its folder
// (folder.path() is the folder).
std::optional<TSongRecord> ReadSong(TRunState& state, const TFolderHandle& folder, const TFolderEntry& entry);

} // namespace pellucon
