#pragma once
// The list file of a run: a private temporary file (mode 0600, in $TMPDIR or
// /tmp) holding TSongRecords back to back, record k at k * 2076. It exists only
// while the object does: its name is removed right after creation, so nothing
// is left behind when the run ends, fails or the program crashes; the storage
// goes with the last descriptor.

#include "songlist/SongRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pellucon {

class TListFile {
public:
    // Creates the private file; EInOutError when it cannot.
    static TListFile CreatePrivate();

    TListFile(TListFile&&) noexcept;
    TListFile& operator=(TListFile&&) noexcept;
    ~TListFile();

    // Appends at the end (buffered: records go to the file in large blocks).
    void Append(const TSongRecord& record);
    int32_t Count() const;

    // Positioned access by record index; Flush() of the appended records
    // happens before the first of these. An index outside the list is
    // "Read beyond end of file"; Write at Count() appends.
    void Read(int32_t index, TSongRecord& record);
    void Write(int32_t index, const TSongRecord& record);

    // Writes every pending record and change to the file.
    void Flush();

    // The whole text of a field: a long path comes from the list's overflow
    // area (a second private file, made at the first long path), where Append
    // and Write put the long paths of the records they store. Valid until the
    // next Append or Write.
    std::string_view WholeText(const TSongRecord& record, TSongField field);
    // The same for a record's bytes inside the file (RecordBytes).
    std::string_view WholeText(const unsigned char* recordBytes, TSongField field);

    // The path the file was created under (for messages; the name itself is
    // already gone).
    const std::string& path() const;

    // The bytes of record index inside the file's mapped pages (no copy, no
    // system call). Valid until the next Append or Flush; for the sort.
    const unsigned char* RecordBytes(int32_t index);
    // Exchanges records i and j in place: two record writes.
    void Exchange(int32_t i, int32_t j);
    // Records written by index so far (Write and Exchange count each record):
    // lets tests prove that a sorted list is not rewritten.
    uint64_t RecordsWritten() const;

private:
    struct Impl;
    explicit TListFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pellucon
