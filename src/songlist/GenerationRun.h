#pragma once
// One generation run: walk the folder tree, one record per song into the
// private list file, sort it when asked, write "songs.htm" or "songs.bbs".
// The window, the command line and the tests drive this same code with plain
// values taken from the controls.

#include "formats/SongTexts.h"
#include "text/CodePage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pellucon {

class EInOutError;

// The run state, one instance for the program, kept between runs.
struct TRunState {
    bool ScanMP3 = false;
    bool ScanVQF = false;
    std::string OutputDir;   // ends in "/"
    bool ComposeAuthor = false;
    bool TextList = false;
    TCodePage CodePage = kDefaultCodePage;  // of the songs' tag texts
    TTagOrder TagOrder = kDefaultTagOrder;  // which tag's texts an MP3 song shows
    int32_t SongCount = 0;
    int32_t SongTotal = 0;
    std::string LastAuthor;
    std::string StatusPath;
};

// The song types a run lists.
enum class TScanMask {
    None,   // no choice made: the run state's flags stay as they are
    Mp3,
    Vqf,
    Both,
};

// Sets ScanMP3 and ScanVQF as the mask says; None leaves them as they are.
void ApplyScanMask(TScanMask mask, TRunState& state);

// The list a run writes.
enum class TListFormat {
    None,   // no choice made: the run walks and sorts, and writes no list
    Html,   // songs.htm, plus a ".vql" link file per VQF song
    Text,   // songs.bbs
};

// The row and header templates as the controls hold them (UTF-8).
struct TListTemplates {
    std::array<std::string, 8> song;
    std::array<std::string, 7> schoice;
    std::array<std::string, 8> title;
    std::array<std::string, 7> tchoice;
};

struct TRunOptions {
    std::string ScanFolder;  // the folder list's folder
    TListTemplates templates;
    bool headers = true;
    bool sort = true;
    bool fullname = false;
    TListFormat format = TListFormat::Html;
    // Tag texts are read in it; the text list is in code page 866 with
    // Windows-1251 and in code page 437 with Windows-1252.
    TCodePage codePage = kDefaultCodePage;
    // Which tag's texts an MP3 file with both tags shows.
    TTagOrder tagOrder = kDefaultTagOrder;
    // Threads that read the song files: 1 reads them on the run's own thread,
    // 0 takes DefaultJobs().
    int jobs = 0;
};

// Where a run is, reported as each step begins.
enum class TRunPhase { Walk, Sort, Write };

// The most read-ahead threads a run takes.
inline constexpr int kMostJobs = 64;

// The read-ahead threads of a run when none are asked for: one per
// processor, at most 8 (more only crowd the disk).
int DefaultJobs();

struct TRunCallbacks {
    std::function<void(const std::string& text)> status;  // the status line
    std::function<void(bool visible)> gaugeVisible;       // the gauge
    std::function<void(int percent)> gauge;
    // A sub-folder that cannot be listed is skipped, not walked.
    std::function<void(const std::string& folder, const EInOutError& error)> folderSkipped;
    // When set, a song file that cannot be read is skipped and reported here
    // and the walk goes on; unset, that failure ends the run. Failures of
    // the run's own output (the list file, a ".vql" file) always end it.
    std::function<void(const std::string& path, const EInOutError& error)> songSkipped;
    // After each file that the walk has examined (for a progress count).
    std::function<void()> fileExamined;
    // The walk begins, the sort begins (only when the list is sorted), the
    // list is written (only when a format is chosen).
    std::function<void(TRunPhase phase)> phase;
    // Another run is writing into the output folder: this one waits for it
    // (called once, before the wait).
    std::function<void(const std::string& folder)> outputBusy;
};

// Runs the steps in their order; an I/O failure raises EInOutError and stops
// the run (the list file is removed on every path). Everything the run writes
// into OutputDir (the link files and the list) is written under the folder's
// lock, so that the list and the link files it names come from one run when
// runs meet there; the walks of such runs go on side by side.
void RunGeneration(TRunState& state, const TRunOptions& options, const TRunCallbacks& callbacks);

// The text that ends a run: "Finished. N songs in PATH", PATH the list file
// written (a name shown by the name rule), or "Finished. N songs, no list
// written." when no format was chosen.
std::string RunFinishedText(const TRunState& state, const TRunOptions& options);

} // namespace pellucon
