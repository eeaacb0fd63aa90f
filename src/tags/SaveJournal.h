#pragma once
// The record a tag save leaves of what puts every file it touches back: per
// file its old and new name, its type, its sizes, the bytes the save
// replaces and a fingerprint of those it writes. It is written whole (safe
// writer) and on the disk before the save changes its first file, and the
// next save replaces it.
//
// The file: "PLCNUNDO", a version (u32), then one entry per file ('F') and
// an end mark ('E', the count of entries as u32, an FNV-1a 64 of every byte
// before it). Numbers are little-endian of the widths given; every length is
// checked against what is left of the file when it is read.

#include "formats/Text.h"
#include "platform/SafeWriter.h"
#include "tags/SaveRegions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

// The bytes a save writes into one region: their length and fingerprint.
struct TWrittenBytes {
    uint64_t length = 0;
    uint64_t hash = 0;

    static TWrittenBytes Of(std::string_view bytes);
    bool operator==(const TWrittenBytes&) const = default;
};

struct TJournalEntry {
    std::string oldPath;  // as the save was given it
    std::string newPath;  // where the rename would take it; oldPath when none
    TSongFileType type = TSongFileType::Neither;
    int64_t oldSize = 0;
    int64_t newSize = 0;
    std::string oldHead;
    TWrittenBytes newHead;
    std::string oldTail;
    TWrittenBytes newTail;

    int64_t MiddleLength() const
    {
        return oldSize - static_cast<int64_t>(oldHead.size()) - static_cast<int64_t>(oldTail.size());
    }
};

TJournalEntry JournalEntryOf(const std::string& oldPath, const std::string& newPath, TSongFileType type,
                             const TSaveRegions& regions);

// "<StateFolder()>/last-save.undo".
std::string DefaultSaveJournalPath();

// FNV-1a, 64 bits, going on from hash.
uint64_t Fnv1a64(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL);

// Writes a journal entry by entry: the folder is made private (0700) when
// missing, the file (0600) takes the journal's name only at Commit.
class TSaveJournalWriter {
public:
    explicit TSaveJournalWriter(const std::string& path, SafeWriteOptions options = {});
    void Add(const TJournalEntry& entry);
    // The end mark, then the file flushed and put in place of the old journal.
    void Commit();

private:
    void Put(std::string_view bytes);

    SafeWriter writer_;
    uint64_t hash_;
    uint32_t count_ = 0;
};

// Reads the journal at path. None when there is none (never written, or
// spent); a damaged one raises EInOutError naming path, with a message
// that says so.
std::optional<std::vector<TJournalEntry>> ReadSaveJournal(const std::string& path);

// The journal is spent: removed, so that a second undo finds nothing.
void SpendSaveJournal(const std::string& path);

} // namespace pellucon
