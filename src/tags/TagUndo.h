#pragma once
// Undoing the last tag save from its journal (SaveJournal): each file that
// is still as the save left it (or halfway, as a killed save left it) gets
// its old bytes back and its old name; a file the save never reached is left
// as it is; a file that changed since the save is named and left alone.
// Files go back in the reverse of the save's order, so that a file that took
// an earlier one's old name has given it up again by then.

#include <string>
#include <vector>

namespace pellucon {

enum class TUndoOutcome {
    PutBack,       // old bytes and old name back (or, dry run, would be)
    NotReached,    // the file holds what it held before the save: nothing to do
    ChangedSince,  // neither what the save left nor what it found: left alone
    OldNameTaken,  // bytes put back, but another file has the old name: kept at the new one
    Failed,        // an I/O error; error holds its message
};

struct TUndoFileResult {
    std::string oldPath;
    std::string newPath;
    std::string foundAt;         // where the file was found (empty: neither name)
    TUndoOutcome outcome = TUndoOutcome::NotReached;
    bool renamedBack = false;    // foundAt was the new name, and the old one is back
    std::string error;
};

struct TUndoReport {
    bool nothingToUndo = false;  // no journal, or one already spent
    bool dryRun = false;
    std::vector<TUndoFileResult> files;  // in the order undone (the save's, reversed)

    int Count(TUndoOutcome outcome) const;
    // Every file went back or had nothing to do.
    bool AllWell() const;
};

// Undoes the save recorded at journalPath. A dry run says what would be done
// and writes nothing. Otherwise the journal is spent afterwards, unless a
// file failed (then a second undo can try again: files already back count as
// not reached). A damaged journal raises EInOutError before anything is done.
TUndoReport UndoLastSave(const std::string& journalPath, bool dryRun);

// The window's status line: "Undone: N files put back." / "Nothing to undo." /
// followed by the first file left alone or failed.
std::string UndoStatus(const TUndoReport& report);
// Each file the status line would name: "path: why", one per file.
std::vector<std::string> UndoNamedFiles(const TUndoReport& report);
// Why a file was named ("changed since the save; left alone", ...); empty
// for a file put back or not reached.
std::string UndoReason(const TUndoFileResult& file);

} // namespace pellucon
