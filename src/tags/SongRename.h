#pragma once
// Renaming a saved song after its artist and title. The new name is composed
// from the tag's texts (UTF-8, or ASCII where Cyrillic is transliterated); the
// folder keeps its bytes; the extension is ".mp3" or ".vqf" in lower case. A
// rename never replaces a file that exists.

#include "formats/FileNameComposer.h"
#include "formats/Text.h"
#include "tags/TagEdits.h"

#include <string>
#include <string_view>

namespace pellucon {

enum class TRenameOutcome {
    NotAsked,      // the rule is off, or the file is of neither type
    NoName,        // the composed name is empty: nothing attempted
    Renamed,
    AlreadyNamed,  // the file has the composed name already: counts as renamed
    NameTaken,     // another file has that name: the file keeps its own
    NameNotMade,   // the file system refused the name (too long, ...): kept
    NoSongText,    // the composed name holds no text of the song: kept, not tried
};

struct TRenameResult {
    TRenameOutcome outcome = TRenameOutcome::NotAsked;
    int error = 0;  // the I/O code of a refused name
};

// Whether a rename was attempted (the file list then needs re-reading).
bool RenameAttempted(TRenameOutcome outcome);
// Whether the file kept its old name although a new one was composed.
bool KeptOldName(TRenameOutcome outcome);

// Why a file kept its old name, for a status line or a report; empty for an
// outcome that is no such reason. withArtist: the rule names files after the
// artist too.
std::string KeptNameReason(TRenameOutcome outcome, bool withArtist);

// Whether a name composed of these texts would hold any of them: a name made
// of the separator and the extension alone would lose the file's real name.
bool HasSongText(std::string_view title, std::string_view artist, bool withArtist);

// ".mp3", ".vqf", or "" for neither type.
const char* LowerCaseExtension(TSongFileType type);

// ComposeFileName of the title and artist (UTF-8), plus the type's
// extension: the proposal shown after a save. Empty when the composed base is.
std::string ProposedFileName(TSongFileType type, std::string_view title, std::string_view artist,
                             const TRenameRule& rule);

// The path the file is renamed to: its own folder and ProposedFileName.
// Empty when there is no name to give.
std::string RenameTarget(const std::string& path, TSongFileType type, std::string_view title,
                         std::string_view artist, const TRenameRule& rule);

// Renames from to to unless a file of that name exists. Every refusal is an
// outcome, not an exception: the save run goes on.
TRenameResult RenameSong(const std::string& from, const std::string& to);

} // namespace pellucon
