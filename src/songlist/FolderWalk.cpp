#include "songlist/FolderWalk.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/IoRing.h"
#include "songlist/BatchedProbe.h"
#include "songlist/ReadAheadPool.h"
#include "songlist/ReadSong.h"
#include "songlist/SongProbe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <sys/resource.h>
#include <system_error>
#include <vector>

namespace pellucon {

namespace {

// How many entries the read-ahead may run in front of the run: enough to keep
// the threads busy across folders, few enough to keep memory flat and the
// open folders few.
constexpr std::size_t kReadAheadWindow = 256;

// One entry of the walk as the run takes it, in walk order.
struct TWalkStep {
    enum class Kind {
        File,           // examined: a song when type is not Neither
        Passed,         // neither walked nor read (hidden folder, link, fifo)
        SkippedFolder,  // a sub-folder that cannot be listed
    };
    Kind kind = Kind::Passed;
    TSongFileType type = TSongFileType::Neither;
    std::shared_ptr<const TFolderHandle> folder;  // File: where it is opened
    std::string folderPath;                       // its folder, ending in "/"
    TFolderEntry entry;                           // the name and the listed size
    std::optional<EInOutError> error;             // SkippedFolder
};

// How deep the walk goes: each folder from the scan folder down to the one
// being walked is held open (so that every folder is opened in its parent,
// never again by its path), and these descriptors must leave room for the
// run's own files, the songs being read and the read-ahead's window, whose
// waiting steps may each hold a folder. The room is the same whatever the
// threads, so the list is too. A folder deeper than this is reported as
// skipped, not walked.
std::size_t HeldFolderBudget()
{
    constexpr rlim_t kMostHeld = 4096;  // far beyond any collection's depth
    constexpr rlim_t kReserve = 64 + static_cast<rlim_t>(kMostJobs) + kReadAheadWindow;
    struct rlimit limit {};
    rlim_t allowed = kMostHeld;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        allowed = limit.rlim_cur > kReserve ? limit.rlim_cur - kReserve : 1;
    return static_cast<std::size_t>(std::min(allowed, kMostHeld));
}

// The walk as a sequence of steps. It keeps a stack of folders instead of
// recursing, so a deep tree cannot exhaust the call stack. Each folder on the
// stack stays open: its sub-folders are opened through it, never through a
// link, and its songs by name in it.
class TWalkCursor {
public:
    TWalkCursor(const TRunState& state, const std::string& folder, std::size_t budget)
        : state_(state), budget_(budget)
    {
        std::shared_ptr<const TFolderHandle> handle;
        std::vector<TListedEntry> entries = ListFolder(folder, handle);
        stack_.push_back({std::move(entries), 0, std::move(handle)});
    }

    bool Next(TWalkStep& step)
    {
        while (!stack_.empty()) {
            Level& level = stack_.back();
            if (level.next == level.entries.size()) {
                stack_.pop_back();
                continue;
            }
            TListedEntry& entry = level.entries[level.next++];
            // Field by field, so that a step reused from file to file keeps
            // the room of its texts.
            step.kind = TWalkStep::Kind::Passed;
            step.type = TSongFileType::Neither;
            step.folder.reset();
            step.error.reset();
            step.folderPath.assign(level.folder->path());
            switch (entry.kind) {
            case TEntryKind::Directory: {
                if (entry.name.front() == '.')
                    break;  // hidden: not walked, not read
                std::vector<TListedEntry> entries;
                std::shared_ptr<const TFolderHandle> handle;
                try {
                    if (stack_.size() >= budget_)
                        throw EInOutError(kIoTooManyOpenFiles, level.folder->path() + entry.name + "/");
                    if (!ListSubFolder(*level.folder, entry.name, entries, handle))
                        break;  // a link or a file by now: passed over like one
                } catch (const EInOutError& error) {
                    step.kind = TWalkStep::Kind::SkippedFolder;
                    step.folderPath = error.path();
                    step.entry = TFolderEntry{};
                    step.error = error;
                    return true;
                }
                stack_.push_back({std::move(entries), 0, std::move(handle)});  // level is stale now
                continue;
            }
            case TEntryKind::File:
                step.kind = TWalkStep::Kind::File;
                step.type = CandidateType(state_, entry.name);
                if (step.type != TSongFileType::Neither)
                    step.folder = level.folder;
                break;
            case TEntryKind::LinkToFolder:
            case TEntryKind::Other:
                // Never read as a song: a link to a folder is not followed, and
                // a fifo or device could block or never end.
                break;
            }
            step.entry.name = std::move(entry.name);
            step.entry.size = entry.size;
            return true;
        }
        return false;
    }

private:
    struct Level {
        std::vector<TListedEntry> entries;
        std::size_t next;
        std::shared_ptr<const TFolderHandle> folder;  // its path ends in "/"
    };
    const TRunState& state_;
    std::size_t budget_;
    std::vector<Level> stack_;
};

TSongProbe Probe(const TWalkStep& step)
{
    return ProbeSong(step.type, *step.folder, step.entry);
}

// ReadSong into song, or false when the song file itself cannot be read
// and the caller asked to go on: then the song is not counted.
bool ReadSongOrSkip(TRunState& state, const TWalkStep& step, const TSongProbe& probe,
                    const TRunCallbacks& callbacks, TListedSong& song)
{
    const int32_t counted = state.SongCount;
    try {
        return ReadSong(state, step.folderPath, step.entry, probe, song);
    } catch (const EInOutError& error) {
        const std::string path = step.folderPath + step.entry.name;
        if (!callbacks.songSkipped || error.path() != path)
            throw;
        state.SongCount = counted;
        callbacks.songSkipped(path, error);
        return false;
    }
}

// What the run does with one step, its probe made; song is the walk's
// own, its room reused from song to song; its texts are stored straight.
void Take(TRunState& state, TListFile& list, const TWalkStep& step, const TSongProbe& probe,
          const TRunCallbacks& callbacks, TListedSong& song)
{
    switch (step.kind) {
    case TWalkStep::Kind::SkippedFolder:
        if (callbacks.folderSkipped)
            callbacks.folderSkipped(step.folderPath, *step.error);
        return;
    case TWalkStep::Kind::File:
        if (step.type != TSongFileType::Neither) {
            if (ReadSongOrSkip(state, step, probe, callbacks, song))
                list.Append(song.views);
        }
        if (callbacks.fileExamined)
            callbacks.fileExamined();
        break;
    case TWalkStep::Kind::Passed:
        break;
    }
    // Every entry that is not walked is followed by the last candidate's path
    // on the status line (empty until the first candidate is met).
    if (callbacks.status)
        callbacks.status(state.StatusPath);
}

// The probe of a step that is no song to read.
const TSongProbe kNoProbe{};

void WalkSerially(TRunState& state, TListFile& list, TWalkCursor& cursor, const TRunCallbacks& callbacks)
{
    TWalkStep step;
    TListedSong song;
    while (cursor.Next(step)) {
        if (step.folder)
            Take(state, list, step, Probe(step), callbacks, song);
        else
            Take(state, list, step, kNoProbe, callbacks, song);
    }
}

// The walk runs ahead of the run by a window of steps; the pool probes the
// songs among them in batches while the run takes the oldest step, its probe
// done. A batch is handed out when it is full, or when the run needs it.
// The jobs read the steps where they wait in the window, uncopied: the
// window is a member declared before the pool, so the pool (which ends its
// running jobs) goes first however the run ends, and a step leaves the
// window only after its batch's job is done (its probe taken).
class TReadAhead {
public:
    explicit TReadAhead(int jobs) : ring_(RingReadsMode()), mostOpen_(RingFilesEach(jobs)), pool_(jobs) {}

    // Steps stay where they are while they wait (a deque does not move its
    // elements when it grows at one end and shrinks at the other).
    std::deque<TWalkStep>& Window() { return window_; }

    // Queues the probe of a song step of the window, in walk order.
    void Add(const TWalkStep& step)
    {
        batch_.push_back(&step);
        if (batch_.size() == kBatch)
            Flush();
    }

    // The probe of the oldest song step not taken yet; it stays valid until
    // the next call.
    const TSongProbe& Take()
    {
        if (next_ == results_.size()) {
            if (pool_.Pending() == 0)
                Flush();
            results_ = pool_.TakeNext();
            next_ = 0;
        }
        return results_[next_++];
    }

private:
    // Enough files for a thread to wake for (each wake-up costs the run's
    // thread a system call), few enough that the window holds a batch for
    // every thread.
    static constexpr std::size_t kBatch = 32;

    void Flush()
    {
        pool_.Submit([steps = std::move(batch_), mode = ring_, mostOpen = mostOpen_] {
            return ProbeSteps(steps, mode, mostOpen);
        });
        batch_.clear();
        batch_.reserve(kBatch);
    }

    // Probes the steps of a batch on the calling thread: through its ring
    // (the batch's opens and reads in flight together) while the disk is
    // waited for, with plain calls while the cache answers.
    static std::vector<TSongProbe> ProbeSteps(const std::vector<const TWalkStep*>& steps, TRingReads mode,
                                              std::size_t mostOpen)
    {
        // Whether this thread's latest batch waited for the disk.
        thread_local bool waiting = false;
        TIoRing* const io =
            mode == TRingReads::Always || (mode == TRingReads::WhileWaiting && waiting) ? TIoRing::OfThisThread()
                                                                                        : nullptr;
        if (io) {
            std::array<TProbeRequest, kBatch> requests;
            for (std::size_t k = 0; k < steps.size(); ++k)
                requests[k] = {steps[k]->type, steps[k]->folder.get(), &steps[k]->entry};
            return ProbeBatch(std::span(requests.data(), steps.size()), *io, mostOpen, waiting);
        }
        const auto start = std::chrono::steady_clock::now();
        std::vector<TSongProbe> probes;
        probes.reserve(steps.size());
        for (const TWalkStep* step : steps)
            probes.push_back(Probe(*step));
        // A song from the cache takes a few microseconds; one from the disk
        // a hundred or more.
        waiting = std::chrono::steady_clock::now() - start > kFromTheDisk * steps.size();
        return probes;
    }
    static constexpr std::chrono::microseconds kFromTheDisk{40};

    // The songs open at once on each thread's ring: all threads together
    // keep no more open than the room the folder budget leaves them
    // (kMostJobs files, one per thread at most threads).
    static std::size_t RingFilesEach(int jobs)
    {
        return std::max<std::size_t>(1, static_cast<std::size_t>(kMostJobs) / static_cast<std::size_t>(jobs));
    }

    TRingReads ring_;
    std::size_t mostOpen_;
    std::deque<TWalkStep> window_;
    TReadAheadPool pool_;
    std::vector<const TWalkStep*> batch_;  // steps of the window, not handed out yet
    std::vector<TSongProbe> results_;
    std::size_t next_ = 0;
};

void WalkAhead(TRunState& state, TListFile& list, TWalkCursor& cursor, const TRunCallbacks& callbacks,
               TReadAhead& ahead)
{
    std::deque<TWalkStep>& window = ahead.Window();
    TListedSong song;
    bool more = true;
    for (;;) {
        while (more && window.size() < kReadAheadWindow) {
            TWalkStep& step = window.emplace_back();
            if (!cursor.Next(step)) {
                window.pop_back();
                more = false;
                break;
            }
            if (step.folder)
                ahead.Add(step);
        }
        if (window.empty())
            return;
        const TWalkStep& step = window.front();
        // Not a conditional expression: that would copy the probe.
        if (step.folder)
            Take(state, list, step, ahead.Take(), callbacks, song);
        else
            Take(state, list, step, kNoProbe, callbacks, song);
        window.pop_front();
    }
}

} // namespace

void WalkFolder(TRunState& state, TListFile& list, const std::string& folder,
                const TRunCallbacks& callbacks, int jobs)
{
    TWalkCursor cursor(state, folder, HeldFolderBudget());
    std::unique_ptr<TReadAhead> ahead;
    if (jobs > 1) {
        try {
            ahead = std::make_unique<TReadAhead>(jobs);
        } catch (const std::system_error&) {
            // No threads to be had (a process limit): the run reads alone.
        }
    }
    if (ahead)
        WalkAhead(state, list, cursor, callbacks, *ahead);
    else
        WalkSerially(state, list, cursor, callbacks);
}

void scandirs(TRunState& state, TListFile& list, const std::string& scanFolder,
              const TRunCallbacks& callbacks, int jobs)
{
    std::string folder = scanFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    WalkFolder(state, list, folder, callbacks, jobs);
}

} // namespace pellucon
