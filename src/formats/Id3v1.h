#pragma once
// The ID3v1 tag: the last 128 bytes of an MPEG audio file.

#include "platform/File.h"
#include "platform/FileBytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pellucon {

struct TId3v1Tag {
    static constexpr std::size_t kSize = 128;
    static constexpr std::size_t kMarker = 0;   // "TAG", 3 bytes
    static constexpr std::size_t kTitle = 3;    // 30 bytes
    static constexpr std::size_t kArtist = 33;  // 30 bytes
    static constexpr std::size_t kAlbum = 63;   // 30 bytes
    static constexpr std::size_t kYear = 93;    // 4 bytes
    static constexpr std::size_t kComment = 97; // 30 bytes
    static constexpr std::size_t kGenre = 127;  // 1 byte
    static constexpr std::size_t kTextWidth = 30;
    static constexpr std::size_t kYearWidth = 4;
    // ID3v1.1: a comment of 28 bytes, a 0 byte, then the track number.
    static constexpr std::size_t kTrackMark = 125;
    static constexpr std::size_t kTrack = 126;
    // The genre byte of a tag whose genre nobody chose.
    static constexpr unsigned char kNoGenre = 255;

    // The block as it stands in the file; texts are raw bytes in the tag code page.
    std::array<unsigned char, kSize> bytes{};

    bool HasMarker() const;
    // A field's raw bytes, all of its width (NUL bytes included).
    std::string Field(std::size_t offset, std::size_t width) const;
    std::string Title() const { return Field(kTitle, kTextWidth); }
    std::string Artist() const { return Field(kArtist, kTextWidth); }
    std::string Album() const { return Field(kAlbum, kTextWidth); }
    std::string Comment() const { return Field(kComment, kTextWidth); }
    std::string Year() const { return Field(kYear, kYearWidth); }
    unsigned char Genre() const { return bytes[kGenre]; }
    // The ID3v1.1 track number; 0 when the tag holds none.
    unsigned char Track() const { return bytes[kTrackMark] == 0 ? bytes[kTrack] : 0; }
};

// Reads the 128 bytes at (length - 128) into tag; answers whether they begin
// with the marker "TAG". A length below 128 is error 100.
bool ReadId3v1Tag(const File& file, int64_t length, TId3v1Tag& tag);
bool ReadId3v1Tag(const TFileBytes& bytes, int64_t length, TId3v1Tag& tag);

// For each text field: no change, or the replacement's raw bytes.
struct TId3v1Edits {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> comment;
    std::optional<std::string> year;     // cut to 4 bytes
    std::optional<unsigned char> genre;  // the genre byte
    std::optional<unsigned char> track;  // 1..255, or 0 for none
};

// The tag to write: the edits merged into the tag found (every field not
// edited keeps its bytes, year and genre included), or into a new tag when
// none was found ("TAG", NUL bytes, genre 255: none). A text is cut to 30
// bytes. A track number is written the ID3v1.1 way: the comment cut to 28
// bytes, a 0 byte, the number; track 0 clears the number (the comment keeps
// its 28 bytes).
TId3v1Tag MergeId3v1Edits(const TId3v1Tag* found, const TId3v1Edits& edits);

// Reads the tag of the song opened for writing, merges the edits, then writes
// the tag over the old one or appends a new one, through that descriptor.
// A write that stops short (a full disk, a file size limit) gives the file
// back as it was: the old tag's bytes, or its old length. Answers the merged tag.
TId3v1Tag WriteId3v1Tag(File& song, const TId3v1Edits& edits);
// The same for the song at path, opened once for writing under the write
// rule of TWritableFile.
TId3v1Tag WriteId3v1Tag(const std::string& path, const TId3v1Edits& edits);

// Removes the first NUL byte and the 49 characters behind it, then trailing blanks.
std::string TrimTagField(std::string text);

} // namespace pellucon
