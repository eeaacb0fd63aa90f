#pragma once
// The ID3v2 tag at the start of an MP3 file, as bytes: its header, its
// extended header, unsynchronisation, and the walk over its frames in the
// three versions (2.2: 3-character ids and 3-byte sizes; 2.3: plain 4-byte
// sizes; 2.4: synchsafe sizes and per-frame unsynchronisation). Nothing here
// reads a file: the walk takes bytes in memory and never looks past them, so
// a tag cut short or a size that lies ends the walk, it never over-reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

inline constexpr std::size_t kId3v2HeaderSize = 10;  // "ID3", version, flags, size
inline constexpr std::size_t kId3v2FooterSize = 10;  // 2.4 only: "3DI" and the same fields

// Four bytes of 7 bits each, the high bit of each clear; none when a high bit is set.
std::optional<uint32_t> SynchsafeToInt(const unsigned char bytes[4]);
// value below 2^28.
std::array<unsigned char, 4> IntToSynchsafe(uint32_t value);

struct TId3v2Header {
    uint8_t major = 0;     // 2, 3 or 4
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t size = 0;     // the bytes behind the header (footer not counted)

    bool Unsynchronised() const { return (flags & 0x80) != 0; }
    // 2.3 and 2.4; in 2.2 this bit means a compressed tag, which no reader knows.
    bool HasExtendedHeader() const { return major >= 3 && (flags & 0x40) != 0; }
    bool CompressedV22() const { return major == 2 && (flags & 0x40) != 0; }
    bool HasFooter() const { return major == 4 && (flags & 0x10) != 0; }
    // The whole tag in the file: header, frames, padding and footer.
    uint64_t TotalSize() const
    {
        return kId3v2HeaderSize + size + (HasFooter() ? kId3v2FooterSize : 0);
    }
};

// The header in the first 10 bytes: "ID3", a version of 2, 3 or 4 with a
// revision below 0xFF, and a synchsafe size. None for anything else.
std::optional<TId3v2Header> ParseId3v2Header(const unsigned char* bytes, std::size_t n);

// Every 0xFF 0x00 pair becomes 0xFF.
std::string RemoveUnsynchronisation(std::string_view bytes);
// An 0x00 put behind every 0xFF that is followed by 0x00 or by a byte of
// 0xE0 and above, and behind a final 0xFF.
std::string AddUnsynchronisation(std::string_view bytes);

// The flags of a frame that change how its body is read.
inline constexpr uint16_t kV23FrameCompressed = 0x0080;
inline constexpr uint16_t kV23FrameEncrypted = 0x0040;
inline constexpr uint16_t kV23FrameGrouped = 0x0020;
inline constexpr uint16_t kV24FrameGrouped = 0x0040;
inline constexpr uint16_t kV24FrameCompressed = 0x0008;
inline constexpr uint16_t kV24FrameEncrypted = 0x0004;
inline constexpr uint16_t kV24FrameUnsynchronised = 0x0002;
inline constexpr uint16_t kV24FrameDataLength = 0x0001;

// One frame's header as read: 6 bytes in 2.2, 10 in 2.3 and 2.4.
struct TId3v2FrameHeader {
    std::string id;                       // "TT2" or "TIT2"
    uint16_t flags = 0;                   // 0 in 2.2
    std::array<unsigned char, 4> sizeBytes{};  // as stored (2.2: the first 3)
    uint32_t bodySize = 0;                // decoded
    std::size_t headerSize = 0;
};

// The frame header at bytes[0..n) in the given major version; none when the
// bytes there are padding (a 0 byte), too few, or no frame id (A-Z, 0-9), or
// when a 2.4 size is not synchsafe.
std::optional<TId3v2FrameHeader> ParseId3v2FrameHeader(uint8_t major, const unsigned char* bytes,
                                                       std::size_t n);
std::size_t Id3v2FrameHeaderSize(uint8_t major);

struct TId3v2Frame {
    std::string id;
    uint16_t flags = 0;
    // Where the frame's header starts, counted from the tag's first byte
    // ("I" of "ID3"). For a tag unsynchronised as a whole (2.2, 2.3) the
    // count is in the tag with its unsynchronisation removed.
    std::size_t offset = 0;
    std::array<unsigned char, 4> sizeBytes{};
    uint32_t bodySize = 0;
    // The whole frame, header and body, as stored (in the tag after the
    // tag-wide unsynchronisation was removed, where there is one).
    std::string raw;
    // The frame's content: per-frame unsynchronisation removed, the group
    // byte, the data length and the decompressed-size field taken off.
    std::string body;
    bool compressed = false;
    bool encrypted = false;

    // A compressed or encrypted frame's body means nothing to a text reader.
    bool Readable() const { return !compressed && !encrypted; }
};

struct TId3v2Tag {
    TId3v2Header header;
    std::string extendedHeader;          // as stored, size field included
    std::vector<TId3v2Frame> frames;     // in the tag's order
    std::size_t paddingSize = 0;         // bytes from the last frame to the end of the frames area
    // The walk stopped at something that is no frame and no padding (a size
    // past the tag's end, bytes cut off, a broken id): frames holds what came before.
    bool broken = false;
};

// The frames of a tag given from its first byte. bytes may be shorter than
// the header says (a cut file); the walk takes what is there and says broken.
// None when the bytes do not start with a header.
std::optional<TId3v2Tag> ParseId3v2Tag(std::string_view bytes);

// A frame's body as the reader wants it, per-frame flags already applied:
// from the frame header's flags and the stored body. None when the frame
// is compressed or encrypted, or its extra fields do not fit.
struct TFrameBody {
    std::string body;
    bool compressed = false;
    bool encrypted = false;
};
TFrameBody Id3v2FrameBody(uint8_t major, uint16_t flags, std::string_view stored);

// Text encodings of ID3v2: 0 ISO-8859-1, 1 UTF-16 with a byte-order mark,
// 2 UTF-16BE, 3 UTF-8 (2.4 names only 0 and 1; others are read all the same).
inline constexpr uint8_t kId3v2Latin1 = 0;
inline constexpr uint8_t kId3v2Utf16 = 1;
inline constexpr uint8_t kId3v2Utf16Be = 2;
inline constexpr uint8_t kId3v2Utf8 = 3;

// A text from a frame: for ISO-8859-1 the raw bytes, which the caller decodes
// in the tag code page (many such frames hold another single-byte page);
// for the Unicode encodings the text as UTF-8.
struct TId3v2Text {
    bool unicode = false;
    std::string bytes;
};

// The string of the given encoding at the start of bytes, up to its
// terminator (one 0 byte, or two on an even offset for UTF-16) or the end;
// rest is set to what follows the terminator.
TId3v2Text ReadId3v2String(uint8_t encoding, std::string_view bytes, std::string_view* rest = nullptr);

// A text frame's body: its encoding byte, then its first text (2.4 may hold
// several, 0-separated). An encoding above 3 or an empty body gives none.
std::optional<TId3v2Text> DecodeId3v2TextFrame(std::string_view body);

// UTF-16 as UTF-8; bigEndian picks the byte order. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

} // namespace pellucon
