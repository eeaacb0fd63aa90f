#pragma once
// The list file of a run: a private temporary file (mode 0600, in $TMPDIR or
// /tmp) holding TSongRecords back to back, record k at k * 2076. It exists only
// while the object does: it is removed when the run ends and when it fails.

#include "songlist/SongRecord.h"

#include <cstdint>
#include <memory>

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
    // happens before the first of these.
    void Read(int32_t index, TSongRecord& record);
    void Write(int32_t index, const TSongRecord& record);

    // Writes every pending record and change to the file.
    void Flush();

    // The path of the file while it exists (for tests and messages).
    const std::string& path() const;

private:
    struct Impl;
    explicit TListFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pellucon
