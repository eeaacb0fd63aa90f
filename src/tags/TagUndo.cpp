/*
 * Plays a save journal backwards: UndoLastSave reads the entries and hands them, last one first,
 * to UndoOne, which finds the song under its old or new name, puts its bytes back and then its
 * name. What a song holds is judged from its size and its two journalled regions, head and tail;
 * of the middle just the length is checked. An I/O error in one song becomes that song's result,
 * so the others still get their turn. The journal is spent last, and the text functions at the end
 * turn the report into messages.
 */
#include "tags/TagUndo.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/SafeWriter.h"
#include "platform/WritableFile.h"
#include "tags/SaveJournal.h"
#include "tags/TagSave.h"

#include <algorithm>
#include <optional>

namespace pellucon {

namespace {

// Which of its regions a file holds as the save wrote them; the others hold
// what the save found. Both old: the save never reached the file.
struct TFileState {
    bool headNew = false;
    bool tailNew = false;
    // The size and both lengths describe the file as it stands now, so the middle runs from
    // headLength to size - tailLength.
    int64_t size = 0;
    uint64_t headLength = 0;
    uint64_t tailLength = 0;

    bool Reached() const { return headNew || tailNew; }
};

std::string ReadRegion(const File& file, int64_t offset, uint64_t length)
{
    std::string bytes(static_cast<std::size_t>(length), '\0');
    file.readAt(offset, bytes.data(), bytes.size());
    return bytes;
}

// The old side is compared byte for byte, since the journal keeps those bytes to restore them; the
// written side is known by its TWrittenBytes, computed afresh from what the file holds.
bool Holds(const File& file, int64_t offset, uint64_t length, bool asWritten, const std::string& old,
           const TWrittenBytes& written)
{
    const std::string bytes = ReadRegion(file, offset, length);
    return asWritten ? TWrittenBytes::Of(bytes) == written : bytes == old;
}

// The file's state by its size and its regions; none when it is neither what
// the save found nor what it left, nor a mixture of the two (a kill between
// the writes of one file).
std::optional<TFileState> StateOf(const File& file, const TJournalEntry& entry)
{
    const int64_t size = file.size();
    const uint64_t middle = static_cast<uint64_t>(entry.MiddleLength());
    // A region the save wrote the same bytes into tells nothing: it counts as old.
    const bool headWritten = !(entry.newHead == TWrittenBytes::Of(entry.oldHead));
    const bool tailWritten = !(entry.newTail == TWrittenBytes::Of(entry.oldTail));
    // Example: a 1000-byte song with an empty head got a 128-byte tag appended, so the middle is
    // 1000. At 1128 bytes {false, true} fits, as 1128 - 0 - 128 = 1000; at 1000 bytes that pair
    // leaves 872 and is passed over, and {false, false} fits: not reached.
    for (const auto& [headNew, tailNew] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        if ((headNew && !headWritten) || (tailNew && !tailWritten))
            continue;
        TFileState state{headNew, tailNew, size, headNew ? entry.newHead.length : entry.oldHead.size(),
                         tailNew ? entry.newTail.length : entry.oldTail.size()};
        const uint64_t whole = static_cast<uint64_t>(size);
        // The lengths are unsigned: the head is checked before it is subtracted, and the tail
        // against what remains, so a file shorter than its regions is passed over instead of
        // wrapping round to a huge middle.
        if (state.headLength > whole || state.tailLength > whole - state.headLength ||
            whole - state.headLength - state.tailLength != middle)
            continue;
        if (Holds(file, 0, state.headLength, headNew, entry.oldHead, entry.newHead) &&
            Holds(file, size - static_cast<int64_t>(state.tailLength), state.tailLength, tailNew, entry.oldTail,
                  entry.newTail))
            return state;
    }
    return std::nullopt;
}

// The old bytes back: over the regions through the song's descriptor while
// the head keeps its length (an appended ID3v1 tag cut off), else a copy of
// old head, middle and old tail that replaces the song whole.
void PutBackBytes(TWritableFile& song, const TJournalEntry& entry, const TFileState& state)
{
    File& file = song.file();
    if (state.headLength == entry.oldHead.size()) {
        const int64_t tailAt = state.size - static_cast<int64_t>(state.tailLength);
        // The tail goes back before the head. A kill between the two writes leaves a new head with
        // an old tail, a mixture StateOf still recognises, so a second undo can finish the work.
        if (state.tailNew) {
            if (state.tailLength != entry.oldTail.size())
                file.truncate(tailAt);
            file.writeAt(tailAt, entry.oldTail.data(), entry.oldTail.size());
        }
        if (state.headNew)
            file.writeAt(0, entry.oldHead.data(), entry.oldHead.size());
        // Flushed before the caller renames the song or spends the journal, which holds the old
        // bytes.
        file.sync();
        return;
    }
    // A head of another length shifts everything behind it, so the song cannot be mended in place.
    // The old tail comes from the journal even when the file's tail is already old, as the bytes
    // are then the same.
    SafeWriter writer(song);
    writer.Write(entry.oldHead);
    constexpr std::size_t kBlock = 1 << 20;
    std::string block;
    const int64_t end = state.size - static_cast<int64_t>(state.tailLength);
    for (int64_t at = static_cast<int64_t>(state.headLength); at < end;) {
        const std::size_t want = static_cast<std::size_t>(std::min<int64_t>(end - at, kBlock));
        block.resize(want);
        file.readAt(at, block.data(), want);
        writer.Write(block);
        at += static_cast<int64_t>(want);
    }
    writer.Write(entry.oldTail);
    writer.Commit();
}

// A file that exists without a state holds something the journal does not account for.
struct TLook {
    bool exists = false;
    std::optional<TFileState> state;
};

TLook LookAt(const std::string& path, const TJournalEntry& entry)
{
    TLook look;
    if (!PathExists(path))
        return look;
    look.exists = true;
    look.state = StateOf(File::OpenRead(path), entry);
    return look;
}

TUndoFileResult UndoOne(const TJournalEntry& entry, bool dryRun)
{
    TUndoFileResult result;
    result.oldPath = entry.oldPath;
    result.newPath = entry.newPath;
    try {
        // An untouched song under the old name settles the matter, and the new name is not looked
        // at. If the old name is missing or holds unknown content, the song may have moved and
        // another file taken its place.
        const bool renamed = entry.newPath != entry.oldPath;
        const TLook atOld = LookAt(entry.oldPath, entry);
        // Under its old name when the save wrote it but did not rename it
        // (a name taken, a kill before the rename); else under the new one.
        std::string at;
        if (atOld.state && atOld.state->Reached())
            at = entry.oldPath;
        else if (renamed && !(atOld.state && !atOld.state->Reached())) {
            if (LookAt(entry.newPath, entry).state)
                at = entry.newPath;
        }
        if (at.empty()) {
            result.foundAt = atOld.exists ? entry.oldPath : PathExists(entry.newPath) ? entry.newPath : std::string();
            // With no place chosen, a state at the old name can just be the untouched one.
            result.outcome = atOld.state ? TUndoOutcome::NotReached : TUndoOutcome::ChangedSince;
            return result;
        }
        result.foundAt = at;
        result.outcome = TUndoOutcome::PutBack;
        result.renamedBack = at != entry.oldPath;
        if (dryRun) {
            if (result.renamedBack && PathExists(entry.oldPath))
                result.outcome = TUndoOutcome::OldNameTaken;
            return result;
        }
        {
            // Looked at again through the descriptor that is written.
            TWritableFile song = TWritableFile::Open(at);
            const std::optional<TFileState> state = StateOf(song.file(), entry);
            // The song may have changed between the first look and this opening; nothing has been
            // written yet, so it can still be left alone.
            if (!state) {
                result.outcome = TUndoOutcome::ChangedSince;
                result.renamedBack = false;
                return result;
            }
            // A song under its new name can hold its old bytes already, for instance when the save
            // wrote identical ones or an earlier undo stopped before the rename. Then just the
            // name is left to restore.
            if (state->Reached())
                PutBackBytes(song, entry, *state);
        }
        // The rename comes after the bytes: if the old name is taken, the song keeps its restored
        // bytes under the new name.
        if (result.renamedBack && !RenameNoReplace(at, entry.oldPath)) {
            result.outcome = TUndoOutcome::OldNameTaken;
            result.renamedBack = false;
        }
    } catch (const EInOutError& error) {
        result.outcome = TUndoOutcome::Failed;
        result.renamedBack = false;
        result.error = error.what();
    }
    return result;
}

std::string Files(int n) { return n == 1 ? "1 file" : std::to_string(n) + " files"; }

// Tells the outcomes a user must hear about from those that need no explanation; AllWell and the
// message functions share this test.
bool Named(TUndoOutcome outcome)
{
    return outcome != TUndoOutcome::PutBack && outcome != TUndoOutcome::NotReached;
}

std::string ShownPath(const TUndoFileResult& file) { return file.foundAt.empty() ? file.oldPath : file.foundAt; }

} // namespace

int TUndoReport::Count(TUndoOutcome outcome) const
{
    return static_cast<int>(std::count_if(files.begin(), files.end(),
                                          [outcome](const TUndoFileResult& f) { return f.outcome == outcome; }));
}

// Also true for a report without files, such as one with nothing to undo.
bool TUndoReport::AllWell() const
{
    return std::none_of(files.begin(), files.end(), [](const TUndoFileResult& f) { return Named(f.outcome); });
}

TUndoReport UndoLastSave(const std::string& journalPath, bool dryRun)
{
    TUndoReport report;
    report.dryRun = dryRun;
    const std::optional<std::vector<TJournalEntry>> entries = ReadSaveJournal(journalPath);
    if (!entries || entries->empty()) {
        report.nothingToUndo = true;
        // A journal that was read but lists no songs is spent too; without a readable record there
        // is nothing to spend.
        if (entries && !dryRun)
            SpendSaveJournal(journalPath);
        return report;
    }
    // Example: the save moved A to B, then C to A. Backwards, A returns to C first, which frees A
    // for B; forwards, B would find A taken.
    for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry)
        report.files.push_back(UndoOne(*entry, dryRun));
    // Songs left alone or kept under their new names do not hold the journal back; just Failed
    // does.
    if (!dryRun && report.Count(TUndoOutcome::Failed) == 0)
        SpendSaveJournal(journalPath);
    return report;
}

std::string UndoReason(const TUndoFileResult& file)
{
    switch (file.outcome) {
    case TUndoOutcome::ChangedSince:
        return file.foundAt.empty() ? "gone since the save" : "changed since the save; left alone";
    case TUndoOutcome::OldNameTaken:
        return "its old name " + BaseName(file.oldPath) + " is taken; it keeps the name " + BaseName(file.foundAt);
    case TUndoOutcome::Failed: return file.error;
    default: return {};
    }
}

// Builds the count of songs put back, then at most one named song, as in "Undone: 3 files put
// back. 2 files not put back, the first: a.mp3 (gone since the save)". A single changed song gets
// its own wording, unless it is gone.
std::string UndoStatus(const TUndoReport& report)
{
    if (report.nothingToUndo)
        return "Nothing to undo.";
    std::string status = "Undone: " + Files(report.Count(TUndoOutcome::PutBack)) + " put back.";
    std::vector<const TUndoFileResult*> named;
    for (const TUndoFileResult& file : report.files)
        if (Named(file.outcome))
            named.push_back(&file);
    if (named.empty())
        return status;
    const TUndoFileResult& first = *named.front();
    const std::string name = BaseName(ShownPath(first));
    if (named.size() == 1 && first.outcome == TUndoOutcome::ChangedSince && !first.foundAt.empty())
        return status + " 1 file changed since the save and was left alone: " + name;
    if (named.size() == 1)
        return status + " 1 file not put back: " + name + " (" + UndoReason(first) + ")";
    return status + " " + Files(static_cast<int>(named.size())) + " not put back, the first: " + name + " (" +
           UndoReason(first) + ")";
}

// Gives whole paths where the status line shows base names, so songs of the same name in different
// folders stay distinct.
std::vector<std::string> UndoNamedFiles(const TUndoReport& report)
{
    std::vector<std::string> out;
    for (const TUndoFileResult& file : report.files)
        if (Named(file.outcome))
            out.push_back(ShownPath(file) + ": " + UndoReason(file));
    return out;
}

} // namespace pellucon
