/*
 * Stores each song as an encoded record in one area and the place where it starts in another, so
 * record number n is reached through the n-th index entry. Append goes from record to place to
 * entry; View, and Read on top of it, go back from entry to place to bytes. Write and Exchange
 * change entries and leave stored record bytes alone.
 */
#include "songlist/ListFile.h"

#include "formats/LittleEndian.h"
#include "platform/IoError.h"

#include <limits>
#include <utility>

namespace pellucon {

namespace {

constexpr std::size_t kEntrySize = 8;

uint64_t PlaceAt(const unsigned char* entry) { return LittleEndianAt(entry, kEntrySize); }

void PutPlace(uint64_t place, unsigned char* entry) { PutLittleEndian(place, entry, kEntrySize); }

} // namespace

TListFile::TListFile(TPrivateArea records, TPrivateArea index)
    : records_(std::move(records)), index_(std::move(index))
{
}

TListFile TListFile::CreatePrivate()
{
    TPrivateArea records("pellucon-list-", false);
    TPrivateArea index("pellucon-index-", true);
    return TListFile(std::move(records), std::move(index));
}

void TListFile::Append(const TSongRecord& record)
{
    // Record numbers are int32_t, so a list of 2147483647 records is full; one more would not fit
    // what Count() returns.
    if (Count() == std::numeric_limits<int32_t>::max())
        throw EInOutError(kIoDiskFull, path());
    unsigned char entry[kEntrySize];
    // The record goes in before its entry, so a failure while encoding or storing it leaves no
    // entry without a record.
    PutPlace(records_.AppendWith([&](std::string& out) { EncodeSongRecord(record, out); }), entry);
    index_.Append(entry, sizeof entry);
}

void TListFile::Append(const TSongTextViews& song)
{
    if (Count() == std::numeric_limits<int32_t>::max())
        throw EInOutError(kIoDiskFull, path());
    unsigned char entry[kEntrySize];
    PutPlace(records_.AppendWith([&](std::string& out) { EncodeSongTexts(song, out); }), entry);
    index_.Append(entry, sizeof entry);
}

int32_t TListFile::Count() const { return static_cast<int32_t>(index_.size() / kEntrySize); }

unsigned char* TListFile::Entry(int32_t index)
{
    if (index < 0 || index >= Count())
        throw EInOutError(kIoReadBeyondEnd, path());
    // Widened before the multiplication: entry 300000000 lies at byte 2400000000, beyond int32_t.
    return index_.Mapped() + static_cast<std::size_t>(index) * kEntrySize;
}

TStoredRecord TListFile::View(int32_t index)
{
    const uint64_t place = PlaceAt(Entry(index));
    // A place outside the records comes from a damaged index.
    if (place >= records_.size())
        throw EInOutError(kIoReadBeyondEnd, path());
    const auto [bytes, end] = records_.From(place);
    return TStoredRecord(bytes, end, path());
}

void TListFile::Read(int32_t index, TSongRecord& record) { View(index).DecodeInto(record); }

void TListFile::Write(int32_t index, const TSongRecord& record)
{
    if (index == Count()) {
        Append(record);
        return;
    }
    // The entry stays in place during the append below, which grows records_ and not index_.
    unsigned char* entry = Entry(index);
    // The new form goes to the end; the old one is left unused.
    PutPlace(records_.AppendWith([&](std::string& out) { EncodeSongRecord(record, out); }), entry);
    ++recordsWritten_;
}

void TListFile::Exchange(int32_t i, int32_t j)
{
    // Both numbers are checked before a byte moves, so a bad j leaves the list unchanged.
    unsigned char* a = Entry(i);
    unsigned char* b = Entry(j);
    for (std::size_t k = 0; k < kEntrySize; ++k)
        std::swap(a[k], b[k]);
    recordsWritten_ += 2;
}

void TListFile::Flush()
{
    records_.Flush();
    index_.Flush();
}

} // namespace pellucon
