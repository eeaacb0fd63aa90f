#pragma once
// TSongRecord: the fixed 2076-byte record that describes one song in the list
// file. Text fields are short strings (a count byte, then up to the capacity);
// texts are UTF-8, cut at a character boundary within the capacity.

#include <array>
#include <cstddef>
#include <cstdint>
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

struct TSongRecord {
    static constexpr std::size_t kFileSizeOffset = 2072;  // signed 32-bit little-endian
    static constexpr int32_t kMaxFileSize = 0x7fffffff;

    std::array<unsigned char, kSongRecordSize> bytes{};

    static std::size_t Offset(TSongField field);
    static std::size_t Capacity(TSongField field);

    // The field's first count bytes.
    std::string_view Text(TSongField field) const;
    // Stores text cut to the capacity at a UTF-8 character boundary.
    void SetText(TSongField field, std::string_view text);

    int32_t FileSize() const;
    // A size above 2^31-1 is stored as 2^31-1.
    void SetFileSize(int64_t size);
};

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

} // namespace pellucon
