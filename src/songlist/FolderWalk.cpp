#include "songlist/FolderWalk.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "songlist/ReadSong.h"

#include <vector>

namespace pellucon {

namespace {

// One folder being walked: its listing and the next entry to take. The walk
// keeps a stack of these instead of recursing, so a deep tree cannot exhaust
// the call stack, and no folder stays open while its sub-folders are walked.
struct TWalkLevel {
    TOpenFolder folder;
    std::vector<TListedEntry> entries;
    std::size_t next = 0;
};

// ReadSong, or nothing when the song file itself cannot be read and the
// caller asked to go on: then the song is not counted.
std::optional<TSongRecord> ReadSongOrSkip(TRunState& state, TOpenFolder& folder,
                                          const TListedEntry& entry, const TRunCallbacks& callbacks)
{
    const int32_t counted = state.SongCount;
    try {
        return ReadSong(state, folder, TFolderEntry{entry.name, {}, entry.size});
    } catch (const EInOutError& error) {
        const std::string path = folder.path() + entry.name;
        if (!callbacks.songSkipped || error.path() != path)
            throw;
        state.SongCount = counted;
        callbacks.songSkipped(path, error);
        return std::nullopt;
    }
}

} // namespace

void WalkFolder(TRunState& state, TListFile& list, const std::string& folder,
                const TRunCallbacks& callbacks)
{
    std::vector<TWalkLevel> stack;
    stack.push_back({TOpenFolder(folder), ListFolder(folder), 0});
    while (!stack.empty()) {
        TWalkLevel& level = stack.back();
        if (level.next == level.entries.size()) {
            stack.pop_back();
            continue;
        }
        const TListedEntry& entry = level.entries[level.next++];
        switch (entry.kind) {
        case TEntryKind::Directory: {
            if (entry.name.front() == '.')
                break;  // hidden: not walked, not read
            std::string sub = level.folder.path() + entry.name + "/";
            std::vector<TListedEntry> entries;
            try {
                entries = ListFolder(sub);
            } catch (const EInOutError& error) {
                if (callbacks.folderSkipped)
                    callbacks.folderSkipped(sub, error);
                continue;
            }
            // One folder held open at a time: this one is opened again when
            // the walk comes back to its next file.
            level.folder.Release();
            stack.push_back({TOpenFolder(std::move(sub)), std::move(entries), 0});  // level is stale now
            continue;
        }
        case TEntryKind::File:
            if (IsSongCandidate(state, entry.name)) {
                const std::optional<TSongRecord> record = ReadSongOrSkip(state, level.folder, entry, callbacks);
                if (record)
                    list.Append(*record);
            }
            if (callbacks.fileExamined)
                callbacks.fileExamined();
            break;
        case TEntryKind::LinkToFolder:
        case TEntryKind::Other:
            // Never read as a song: a link to a folder is not followed, and a
            // fifo or device could block or never end.
            break;
        }
        // Every entry that is not walked is followed by the last candidate's
        // path on the status line (empty until the first candidate is met).
        if (callbacks.status)
            callbacks.status(state.StatusPath);
    }
}

void scandirs(TRunState& state, TListFile& list, const std::string& scanFolder,
              const TRunCallbacks& callbacks)
{
    std::string folder = scanFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    WalkFolder(state, list, folder, callbacks);
}

} // namespace pellucon
