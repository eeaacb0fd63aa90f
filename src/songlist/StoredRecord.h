#pragma once
// How the list file stores a TSongRecord: only what the record means, not its
// 2076 bytes. A stored record is its spare flag bits (one byte), its file size
// (4 bytes, little-endian) and its ten texts whole, each a length (one byte,
// or 255 and 4 bytes little-endian) and the bytes; a file name stores only
// what follows its folder and a stream that is the file name nothing. The
// type and the sort's fields come first, so a look at them seldom reads
// further. A record of a typical song takes some 120 bytes.

#include "songlist/SongRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellucon {

// Appends record's stored form to out.
void EncodeSongRecord(const TSongRecord& record, std::string& out);

// A song's texts as a record would hold them, given as views (of texts that
// live until they are stored): stored straight, without filling the 2076
// bytes of a TSongRecord first. Texts are cut as the record cuts them.
struct TSongTextViews {
    std::array<std::string_view, 10> texts;  // by TSongField
    int64_t fileSize = 0;

    void Set(TSongField field, std::string_view text) { texts[static_cast<std::size_t>(field)] = text; }
    std::string_view Text(TSongField field) const { return texts[static_cast<std::size_t>(field)]; }
};

// Appends the stored form of the record that SetText and SetFileSize of
// every field would make (its spare byte 0) to out.
void EncodeSongTexts(const TSongTextViews& song, std::string& out);

// Every text of a stored record, found in one pass: views of the stored
// bytes, each text whole (a long path too). Gives the texts as a TSongRecord
// does, so that one writer serves both.
struct TStoredTexts {
    std::array<std::string_view, 10> texts;  // by TSongField
    int32_t fileSize = 0;

    std::string_view Text(TSongField field) const { return texts[static_cast<std::size_t>(field)]; }
    std::string_view WholeText(TSongField field) const { return Text(field); }
    int32_t FileSize() const { return fileSize; }
};

// A stored record where it lies: its texts are views of the stored bytes.
class TStoredRecord {
public:
    // bytes: the record's first byte; end: the end of the area that holds it;
    // where: the area's path, for the error of a record that overruns it.
    TStoredRecord(const unsigned char* bytes, const unsigned char* end, const std::string& where)
        : bytes_(bytes), end_(end), where_(&where)
    {
    }

    // The field's whole text (a long path too); "Read beyond end of file"
    // when the stored record passes the end of its area.
    std::string_view Text(TSongField field) const;
    int32_t FileSize() const;
    TStoredTexts Texts() const;
    // Makes record the one stored (a reused record is cleared first).
    void DecodeInto(TSongRecord& record) const;

private:
    // The text at p, and p moved past it.
    std::string_view TakeText(const unsigned char*& p) const;
    std::size_t TakeLength(const unsigned char*& p) const;
    std::string_view TakeBytes(const unsigned char*& p, std::size_t n) const;
    // Hands each field and its text to take(field, text), in stored order,
    // until take answers false.
    template <class Take>
    void Walk(Take&& take) const;
    void Need(const unsigned char* p, std::size_t n) const;

    const unsigned char* bytes_;
    const unsigned char* end_;
    const std::string* where_;
};

} // namespace pellucon
