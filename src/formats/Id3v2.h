#pragma once
// The texts of the ID3v2 tag at the start of an MP3 file, read frame by
// frame from the file: the frames' headers are walked and only the bodies of
// the text frames wanted are read, so a cover picture is skipped, never read.
// A tag that breaks (a size that lies, a cut file) gives what was read before
// the break; nothing is ever read past the tag's size or the file's.

#include "formats/Id3v2Frames.h"
#include "platform/FileBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pellucon {

struct TId3v2Texts {
    bool found = false;        // the file starts with an ID3v2 header
    uint8_t major = 0;         // 2, 3 or 4
    bool broken = false;       // the walk stopped before the tag's end
    std::optional<TId3v2Text> title;    // TIT2, TT2
    std::optional<TId3v2Text> artist;   // TPE1, TP1
    std::optional<TId3v2Text> album;    // TALB, TAL
    std::optional<TId3v2Text> comment;  // the first COMM, COM with an empty description
    std::optional<TId3v2Text> year;     // TYER, TYE, TDRC (its first four characters)
    std::optional<TId3v2Text> genre;    // TCON, TCO; "(17)" and "17" given as the genre's name
    std::optional<TId3v2Text> track;    // TRCK, TRK
};

// Which texts a reader wants. The walk over the frames ends once it holds
// every text wanted, and the frames of other texts are passed over
// undecoded; the texts not wanted stay empty, and broken tells whether the
// walk stopped before it had every text wanted.
enum TId3v2Field : unsigned {
    kId3v2Title = 1u << 0,
    kId3v2Artist = 1u << 1,
    kId3v2Album = 1u << 2,
    kId3v2Comment = 1u << 3,
    kId3v2Year = 1u << 4,
    kId3v2Genre = 1u << 5,
    kId3v2Track = 1u << 6,
};
inline constexpr unsigned kId3v2AllFields = 0x7f;
// What the song list shows of a tag.
inline constexpr unsigned kId3v2ListFields = kId3v2Title | kId3v2Artist | kId3v2Album | kId3v2Comment;

// The texts of the tag at offset 0 of the file of the given size; found is
// false when there is none. A read failure of the file itself raises EInOutError.
TId3v2Texts ReadId3v2Texts(const TFileBytes& bytes, int64_t size, unsigned fields = kId3v2AllFields);

// The texts of a tag given as bytes from its first byte (the reader of the
// tests and of callers that hold the tag in memory).
TId3v2Texts Id3v2TextsOf(const TId3v2Tag& tag, unsigned fields = kId3v2AllFields);

// "ID3v2.3" for a tag of major version 3.
std::string Id3v2VersionName(uint8_t major);

} // namespace pellucon
