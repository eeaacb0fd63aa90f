#pragma once
// TSongRecord: the fixed 2076-byte record that describes one song in the list
// file. Text fields are short strings (a count byte, then up to the capacity);
// texts are UTF-8, cut at a character boundary within the capacity.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellucon {

inline constexpr std::size_t kSongRecordSize = 2076;

enum class TSongField : int {
    Folder,     // offset 0, capacity 255: the song's folder, ending in "/"
    Author,     // 256
    Album,      // 512
    Title,      // 768
    FileName,   // 1024: folder plus file name
    Stream,     // 1280: link target
    Copyright,  // 1536
    Comment,    // 1792
    SongType,   // 2048, capacity 3: "MP3" or "VQF"
    TimeBps,    // 2052, capacity 18: "[03:45,128kbit/s]"
};

// Paths are kept whole: a Folder, FileName or Stream longer than its field
// keeps its first kLongStart bytes there (cut at a character boundary), its
// flag is set in the record's spare byte (offset 2071), and the record holds
// the whole text beside its bytes (the list file stores it whole). A record
// whose texts fit has no flag and is the plain 2076 bytes. Other texts are
// cut to their capacity.
struct TSongRecord {
    static constexpr std::size_t kFileSizeOffset = 2072;  // signed 32-bit little-endian
    static constexpr int32_t kMaxFileSize = 0x7fffffff;
    static constexpr std::size_t kLongFlagsOffset = 2071;
    static constexpr std::size_t kLongStart = 247;

    std::array<unsigned char, kSongRecordSize> bytes{};

    static std::size_t Offset(TSongField field);
    static std::size_t Capacity(TSongField field);
    // Whether a field is kept whole (Folder, FileName, Stream), and its bit
    // in the byte at kLongFlagsOffset (0 for the other fields).
    static bool KeptWhole(TSongField field);
    static unsigned LongFlag(TSongField field);

    // The field's first count bytes (of a long path: its start).
    std::string_view Text(TSongField field) const;
    // Stores text; see above for a path longer than its field.
    void SetText(TSongField field, std::string_view text);

    // Whether the field holds a path longer than the field.
    bool IsLong(TSongField field) const;
    // The whole text as set (of a long path too).
    std::string_view WholeText(TSongField field) const;

    // Back to a record of zero bytes and no texts.
    void Clear();

    int32_t FileSize() const;
    // A size above 2^31-1 is stored as 2^31-1.
    void SetFileSize(int64_t size);

private:
    std::array<std::string, 3> long_;  // Folder, FileName, Stream; empty when none
};

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

} // namespace pellucon
