#pragma once
// The save run of the tag editor: the same edits written into every file of a
// list, each file renamed after its artist and title when the rule says so.
// The window, the tests and the command line drive this same code with plain
// values; status line, gauge and per-file results come back through callbacks.
//
// One file: an MP3 file gets its ID3v1 tag merged and written in place (or
// appended: the file grows by 128 bytes), and the same fields written into
// its ID3v2 tag when it has one (in the tag's space, or through a copy that
// replaces the file when the tag outgrows it); a VQF file gets its header chunks
// rewritten in place when their length stays, else through an unnamed copy
// that replaces the file once complete. A file of neither type is left alone.
// A file is opened once and written through that descriptor; a file without
// its owner's write permission, reached through a link of another user, or
// not a regular file (a fifo: at once, never waited for) is refused ("File
// access denied") before anything is written, for root too.

#include "formats/Id3v1.h"
#include "formats/Id3v2Write.h"
#include "formats/Vqf.h"
#include "tags/SaveRegions.h"
#include "tags/SongRename.h"
#include "tags/TagEdits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pellucon {

// What saving one file would write and where the file would go; making it
// writes nothing (a dry run).
struct TTagSavePlan {
    std::string path;
    TSongFileType type = TSongFileType::Neither;  // Neither: nothing to do
    // MP3: the 128 bytes to write; tagFound false means they are appended.
    bool tagFound = false;
    TId3v1Tag tag;
    // MP3: what happens to its ID3v2 tag (written false: nothing).
    TId3v2Placement id3v2;
    // VQF: the header as read and as it will be written; inPlace when its
    // length stays (no copy).
    TVqfHeader asRead;
    TVqfHeader toWrite;
    bool inPlace = false;
    // The texts the name is composed of, as UTF-8: what the file shows after
    // the save (MP3: by the rename rule's tag order, trimmed; VQF: the texts
    // written, untrimmed).
    std::string title;
    std::string artist;
    std::string proposal;      // ProposedFileName of them: shown after the save
    std::string renameTarget;  // empty when the file is not to be renamed
    // The rule is on but the name would hold no text of the song (" - .mp3"):
    // the file keeps its name.
    bool noSongText = false;
};

// The channel state of a run: whether the channel shown reads "Stereo". A
// VQF header read sets it from its channel byte (1 stereo, 0 mono, other
// values leave it); the header is then written as stereo exactly when it is set.
struct TChannelState {
    bool stereo = false;
    void Update(uint8_t channelByte);
};

// Reads the file (without write access) and answers what a save would do.
// With regions, also the bytes the save would write and those they replace.
TTagSavePlan PlanTagSave(const std::string& path, const TTagEdits& edits, const TRenameRule& rule,
                         TChannelState& channel, TSaveRegions* regions = nullptr);

struct TFileSaveResult {
    std::string path;       // as given
    std::string finalPath;  // where the file is after the save
    TSongFileType type = TSongFileType::Neither;
    bool saved = false;        // false for a file of neither type
    bool throughCopy = false;  // VQF: the header changed length; MP3: the ID3v2 tag grew
    TRenameResult rename;
    std::string proposal;
};

struct TTagSaveCallbacks {
    std::function<void(const std::string& text)> status;  // the status line
    std::function<void(bool visible)> gaugeVisible;
    std::function<void(int percent)> gauge;               // the VQF copy's progress
    // A VQF header was read, before it is rewritten.
    std::function<void(uint8_t channelByte)> vqfHeaderRead;
    std::function<void(const TFileSaveResult& result)> fileSaved;
};

// Saves one file: what the run does for each of its paths. "Writing " + path
// goes to the status line before a VQF header is rewritten.
// An ID3v2 tag written in place is flushed at once, or through pending:
// then the caller's FlushAll makes it durable.
TFileSaveResult SaveTagFile(const std::string& path, const TTagEdits& edits, const TRenameRule& rule,
                            TChannelState& channel, const TTagSaveCallbacks& callbacks,
                            TPendingFlushes* pending = nullptr);

struct TTagSaveJob {
    std::vector<std::string> paths;  // in list order
    // Where the record that undoes the save goes (SaveJournal); empty: none.
    std::string journal;
    TTagEdits edits;
    TRenameRule rename;
    TChannelState channel;           // as the window shows it when the run starts
};

// A file that kept its old name although the rule asked for a new one.
struct TKeptName {
    std::string path;  // as given
    TRenameOutcome outcome = TRenameOutcome::NameTaken;
};

struct TTagSaveTally {
    bool NamesChanged = false;  // a rename was attempted
    int saved = 0;              // files written
    int renamed = 0;            // files that now have the composed name
    int keptNames = 0;          // files that kept their names: taken, refused, or no text to name them after
    std::vector<TKeptName> kept;  // those files, in list order
    bool withArtist = false;      // the rule named files after the artist too (for the reasons)
    TChannelState channel;
};

// With a journal, every path is planned first and the journal of what puts
// each file back is written and flushed before the first file is touched; a
// file that cannot be planned ends the run there, as its save would.
// Gauge shown, every path saved in order (the flushes of ID3v2 tags written
// in place waited for together, before the run ends), gauge hidden,
// FinishedStatus. The
// first failure raises (EInOutError) and ends the run: files before it stay
// saved, the rest are untouched, the gauge stays shown and tally holds what
// was done, NamesChanged included.
void RunTagSave(const TTagSaveJob& job, const TTagSaveCallbacks& callbacks, TTagSaveTally& tally);

// "Finished.", followed by how many files kept their old names, if any did,
// and the first of them with its reason.
std::string FinishedStatus(const TTagSaveTally& tally);

// Every file that kept its old name, as "path: reason", in list order: the
// status line's tooltip shows them one a line.
std::vector<std::string> KeptNamesList(const TTagSaveTally& tally);

// The last part of a path: the name a status text shows.
std::string BaseName(const std::string& path);

} // namespace pellucon
