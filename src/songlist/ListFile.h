#pragma once
// The list file of a run: the songs' records in walk order (or sorted), each
// stored in its compact form (StoredRecord), and an index of 8-byte places by
// record number, which the sort reorders. Both are private temporary files
// (TPrivateArea: mode 0600, in $TMPDIR or /tmp) whose names are removed right
// after creation, so nothing is left behind when the run ends, fails or the
// program crashes; their pages are file pages, so the heap stays flat
// however long the list.

#include "platform/PrivateArea.h"
#include "songlist/SongRecord.h"
#include "songlist/StoredRecord.h"

#include <cstdint>
#include <string>

namespace pellucon {

class TListFile {
public:
    // Creates the private files; EInOutError when it cannot.
    static TListFile CreatePrivate();

    // Appends at the end (buffered: records go to the file in large blocks).
    void Append(const TSongRecord& record);
    // Appends the record that these texts make, without making it.
    void Append(const TSongTextViews& song);
    int32_t Count() const;

    // Access by record index. An index outside the list is "Read beyond end
    // of file"; Write at Count() appends. Read gives the record whole, long
    // paths included.
    void Read(int32_t index, TSongRecord& record);
    void Write(int32_t index, const TSongRecord& record);
    // The stored record of index where it lies in the file's mapped pages (no
    // copy, no system call). Valid until the next Append or Write.
    TStoredRecord View(int32_t index);

    // Exchanges records i and j: their two places in the index.
    void Exchange(int32_t i, int32_t j);
    // Records written by index so far (Write and Exchange count each record):
    // lets tests prove that a sorted list is not rewritten.
    uint64_t RecordsWritten() const { return recordsWritten_; }

    // Writes every pending record to the files.
    void Flush();

    // The path the records' file was created under (for messages; the name
    // itself is already gone).
    const std::string& path() const { return records_.path(); }

private:
    TListFile(TPrivateArea records, TPrivateArea index);
    // The index entry of a record that is in the list.
    unsigned char* Entry(int32_t index);

    TPrivateArea records_;
    TPrivateArea index_;
    uint64_t recordsWritten_ = 0;
};

} // namespace pellucon
