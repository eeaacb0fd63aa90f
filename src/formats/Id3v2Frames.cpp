/*
 * Turns the bytes of an ID3v2 tag held in memory into a list of frames, and a frame's body into
 * text. ParseId3v2Tag leads: it reads the tag header, takes off tag-wide unsynchronisation and the
 * extended header, then steps from frame to frame until padding, the end, or something that is no
 * frame. The stored bodies pass through Id3v2FrameBody, which applies the frame's flags;
 * DecodeId3v2TextFrame can then make a text of the result. No state is shared between calls, and
 * sizes are checked against the bytes at hand before a body is taken.
 */
#include "formats/Id3v2Frames.h"

#include "text/Utf8.h"

namespace pellucon {

namespace {

// The parsers shift and compare bytes; as plain char a byte of 0x80 or more could be negative and
// spoil a size.
const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

uint32_t Plain32(const unsigned char b[4])
{
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

bool IsIdChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::optional<uint32_t> SynchsafeToInt(const unsigned char bytes[4])
{
    if ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) & 0x80)
        return std::nullopt;
    // Each byte gives 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257, where a plain reading would give
    // 513.
    return (uint32_t{bytes[0]} << 21) | (uint32_t{bytes[1]} << 14) | (uint32_t{bytes[2]} << 7) |
           uint32_t{bytes[3]};
}

// Bits from 28 up are dropped silently, so the caller has to check the bound first.
std::array<unsigned char, 4> IntToSynchsafe(uint32_t value)
{
    return {static_cast<unsigned char>((value >> 21) & 0x7F), static_cast<unsigned char>((value >> 14) & 0x7F),
            static_cast<unsigned char>((value >> 7) & 0x7F), static_cast<unsigned char>(value & 0x7F)};
}

std::optional<TId3v2Header> ParseId3v2Header(const unsigned char* bytes, std::size_t n)
{
    // The length is tested first, so that no byte is read from an input that is too short.
    if (n < kId3v2HeaderSize || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return std::nullopt;
    if (bytes[3] < 2 || bytes[3] > 4 || bytes[4] == 0xFF)
        return std::nullopt;
    const std::optional<uint32_t> size = SynchsafeToInt(bytes + 6);
    if (!size)
        return std::nullopt;
    TId3v2Header header;
    header.major = bytes[3];
    header.revision = bytes[4];
    header.flags = bytes[5];
    header.size = *size;
    return header;
}

std::string RemoveUnsynchronisation(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // Only one 0 byte is skipped: FF 00 00 becomes FF 00, so a real 0 behind the filler
        // survives.
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

std::string AddUnsynchronisation(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            continue;
        // FF 00 needs a filler too, or the removal would take its real 0 for one. A final 0xFF
        // gets one because the byte that will follow it is not known here.
        if (i + 1 == bytes.size() || bytes[i + 1] == '\0' || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)
            out.push_back('\0');
    }
    return out;
}

std::size_t Id3v2FrameHeaderSize(uint8_t major)
{
    return major == 2 ? 6 : 10;
}

std::optional<TId3v2FrameHeader> ParseId3v2FrameHeader(uint8_t major, const unsigned char* bytes, std::size_t n)
{
    const std::size_t headerSize = Id3v2FrameHeaderSize(major);
    const std::size_t idSize = major == 2 ? 3 : 4;
    if (n < headerSize)
        return std::nullopt;
    for (std::size_t i = 0; i < idSize; ++i)
        if (!IsIdChar(bytes[i]))
            return std::nullopt;
    TId3v2FrameHeader header;
    header.id.assign(reinterpret_cast<const char*>(bytes), idSize);
    header.headerSize = headerSize;
    // A 2.2 header has no flags field, so flags stays 0.
    if (major == 2) {
        header.sizeBytes = {bytes[3], bytes[4], bytes[5], 0};
        header.bodySize = (uint32_t{bytes[3]} << 16) | (uint32_t{bytes[4]} << 8) | uint32_t{bytes[5]};
        return header;
    }
    header.sizeBytes = {bytes[4], bytes[5], bytes[6], bytes[7]};
    header.flags = static_cast<uint16_t>((uint16_t{bytes[8]} << 8) | bytes[9]);
    if (major == 3) {
        header.bodySize = Plain32(bytes + 4);
        return header;
    }
    // A size that is not synchsafe gives none; ParseId3v2Tag then tries the same bytes as a 2.3
    // header.
    const std::optional<uint32_t> size = SynchsafeToInt(bytes + 4);
    if (!size)
        return std::nullopt;
    header.bodySize = *size;
    return header;
}

// For major 2 no flag counts and the body is copied as stored.
TFrameBody Id3v2FrameBody(uint8_t major, uint16_t flags, std::string_view stored)
{
    TFrameBody out;
    std::size_t skip = 0;
    bool unsync = false;
    if (major == 3) {
        out.compressed = (flags & kV23FrameCompressed) != 0;
        out.encrypted = (flags & kV23FrameEncrypted) != 0;
        // Each of these flags puts a field before the content: 4 bytes of decompressed size, 1 for
        // the encryption, 1 for the group. The content of a compressed and grouped frame thus
        // starts 5 bytes in.
        skip = (out.compressed ? 4u : 0u) + (out.encrypted ? 1u : 0u) + ((flags & kV23FrameGrouped) ? 1u : 0u);
    } else if (major == 4) {
        out.compressed = (flags & kV24FrameCompressed) != 0;
        out.encrypted = (flags & kV24FrameEncrypted) != 0;
        unsync = (flags & kV24FrameUnsynchronised) != 0;
        // In 2.4 the 4-byte length has a flag of its own, so compression alone adds no field.
        skip = ((flags & kV24FrameGrouped) ? 1u : 0u) + (out.encrypted ? 1u : 0u) +
               ((flags & kV24FrameDataLength) ? 4u : 0u);
    }
    if (skip > stored.size()) {
        // The extra fields the flags announce do not fit: nothing to read.
        out.encrypted = true;
        // The encrypted mark makes Readable() false, so the empty body is not taken for content.
        return out;
    }
    // The fields come off before the unsynchronisation, since skip counts bytes as stored.
    stored.remove_prefix(skip);
    out.body = unsync ? RemoveUnsynchronisation(stored) : std::string(stored);
    return out;
}

namespace {

// Whether a frame of the given body size at offset ends where the next
// frame, the padding or the end of the frames area begins.
bool LandsWell(uint8_t major, std::string_view area, std::size_t offset, const TId3v2FrameHeader& header)
{
    // Summed in 64 bits, so that a size near 2^32 cannot wrap round and pass the test below.
    const uint64_t end = uint64_t{offset} + header.headerSize + header.bodySize;
    if (end > area.size())
        return false;
    // The end of the area is tested first, because area[end] would lie outside it.
    if (end == area.size() || area[end] == '\0')
        return true;
    return ParseId3v2FrameHeader(major, Bytes(area) + end, area.size() - end).has_value();
}

} // namespace

std::optional<TId3v2Tag> ParseId3v2Tag(std::string_view bytes)
{
    const std::optional<TId3v2Header> header = ParseId3v2Header(Bytes(bytes), bytes.size());
    if (!header)
        return std::nullopt;
    TId3v2Tag tag;
    tag.header = *header;
    if (header->CompressedV22()) {
        tag.broken = true;
        return tag;
    }

    const std::size_t declared = header->size;
    // The subtraction cannot wrap, as a header was found and that takes 10 bytes. Taking the
    // smaller value keeps a footer or the audio behind the tag out of the walk.
    const std::size_t present = std::min(declared, bytes.size() - kId3v2HeaderSize);
    const bool cut = present < declared;
    std::string_view stored = bytes.substr(kId3v2HeaderSize, present);
    // Unsynchronised as a whole (2.2, 2.3): the frames are read from the tag
    // with it removed, and offsets count in that form. In 2.4 each frame says
    // it for itself.
    std::string plain;
    const bool wholeTag = header->Unsynchronised() && header->major < 4;
    if (wholeTag) {
        // stored becomes a view of plain, which therefore has to live until the walk is over; the
        // frames copy what they keep.
        plain = RemoveUnsynchronisation(stored);
        stored = plain;
    }

    std::size_t at = 0;
    if (header->HasExtendedHeader()) {
        if (stored.size() < 4) {
            tag.broken = true;
            return tag;
        }
        uint64_t extSize = 0;
        if (header->major == 3) {
            // The 2.3 size leaves out its own 4 bytes and the 2.4 size counts them: a size of 6
            // means 10 bytes in 2.3, but 6 in 2.4.
            extSize = uint64_t{4} + Plain32(Bytes(stored));
        } else {
            const std::optional<uint32_t> size = SynchsafeToInt(Bytes(stored));
            // A size that is not synchsafe becomes the largest value, which the range test below
            // refuses.
            extSize = size ? *size : ~uint64_t{0};
        }
        if (extSize < 4 || extSize > stored.size()) {
            tag.broken = true;
            return tag;
        }
        tag.extendedHeader.assign(stored.substr(0, static_cast<std::size_t>(extSize)));
        at = static_cast<std::size_t>(extSize);
    }

    const uint8_t major = header->major;
    // Each turn moves on by at least a frame header, so the loop ends even when bodies have size
    // 0.
    while (at < stored.size()) {
        if (stored[at] == '\0') {
            tag.paddingSize = stored.size() - at;
            break;
        }
        // In 2.4 the synchsafe reading goes first, and the plain one replaces it only if it lands
        // well and the first does not. Size bytes 00 00 01 00 mean 128 or 256: 256 is taken when a
        // frame, a 0 byte or the end lies 266 bytes on and none of these 138 bytes on. Below 128
        // both readings agree. If neither lands well, a synchsafe size stays and the check against
        // the area's end decides.
        std::optional<TId3v2FrameHeader> frameHeader =
            ParseId3v2FrameHeader(major, Bytes(stored) + at, stored.size() - at);
        if (!frameHeader && major == 4 && stored.size() - at >= 10) {
            // Some writers put plain sizes into 2.4 frames: such a size may
            // have a high bit set. Read it as 2.3 would when it lands well.
            std::optional<TId3v2FrameHeader> plainHeader =
                ParseId3v2FrameHeader(3, Bytes(stored) + at, stored.size() - at);
            if (plainHeader && LandsWell(4, stored, at, *plainHeader))
                frameHeader = plainHeader;
        } else if (frameHeader && major == 4 && !LandsWell(4, stored, at, *frameHeader)) {
            std::optional<TId3v2FrameHeader> plainHeader =
                ParseId3v2FrameHeader(3, Bytes(stored) + at, stored.size() - at);
            if (plainHeader && LandsWell(4, stored, at, *plainHeader))
                frameHeader = plainHeader;
        }
        if (!frameHeader) {
            tag.broken = true;
            break;
        }
        const uint64_t end = uint64_t{at} + frameHeader->headerSize + frameHeader->bodySize;
        // A frame that ends exactly at the area's end is whole.
        if (end > stored.size()) {
            tag.broken = true;
            break;
        }
        TId3v2Frame frame;
        frame.id = frameHeader->id;
        frame.flags = frameHeader->flags;
        frame.offset = kId3v2HeaderSize + at;
        frame.sizeBytes = frameHeader->sizeBytes;
        frame.bodySize = frameHeader->bodySize;
        frame.raw.assign(stored.substr(at, static_cast<std::size_t>(end) - at));
        TFrameBody body = Id3v2FrameBody(
            major, frame.flags,
            stored.substr(at + frameHeader->headerSize, frameHeader->bodySize));
        // The tag's flag stands in for a frame that lacks its own. A frame with its own flag was
        // already treated in Id3v2FrameBody, and a second removal would eat content: FF 00 00
        // gives FF 00, then FF.
        if (major == 4 && header->Unsynchronised() && !(frame.flags & kV24FrameUnsynchronised) &&
            !body.compressed && !body.encrypted)
            body.body = RemoveUnsynchronisation(body.body);
        frame.body = std::move(body.body);
        frame.compressed = body.compressed;
        frame.encrypted = body.encrypted;
        tag.frames.push_back(std::move(frame));
        at = static_cast<std::size_t>(end);
    }
    // A cut that falls between two frames lets the walk end normally, so it is marked here.
    if (cut)
        tag.broken = true;
    return tag;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // One unit gives at most 3 bytes (a pair of surrogates 4 for 2 units):
    // the text is written into room made once and cut to its length.
    const std::size_t units = bytes.size() / 2;
    // An odd last byte makes no unit and is dropped.
    std::string out(units * 3, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // The place of the high byte within a unit; the low byte is at 1 - hi.
    const std::size_t hi = bigEndian ? 0 : 1;
    const auto unit = [&](std::size_t i) -> char32_t {
        return char32_t((in[2 * i + hi] << 8) | in[2 * i + 1 - hi]);
    };
    char* p = out.data();
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unit(i);
        if (cp < 0x80) {
            *p++ = static_cast<char>(cp);
            continue;
        }
        if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            continue;
        }
        // A high surrogate without its low half falls through to the replacement below, and the
        // unit after it is read on its own.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                *p++ = static_cast<char>(0xF0 | (cp >> 18));
                *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
                // The low half is used up; read again it would come out as a lone surrogate.
                ++i;
                continue;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;  // a lone surrogate
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

// rest is a view into bytes, empty when there is no terminator, so a caller can read on from one
// string to the next.
TId3v2Text ReadId3v2String(uint8_t encoding, std::string_view bytes, std::string_view* rest)
{
    TId3v2Text text;
    const bool wide = encoding == kId3v2Utf16 || encoding == kId3v2Utf16Be;
    std::size_t end = bytes.size();
    std::size_t next = bytes.size();
    if (wide) {
        // Steps of 2 keep to whole units: in 41 00 00 01, little-endian U+0041 and U+0100, the two
        // 0 bytes in the middle belong to different characters and end nothing.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
                end = i;
                next = i + 2;
                break;
            }
    } else {
        const std::size_t nul = bytes.find('\0');
        if (nul != std::string_view::npos) {
            end = nul;
            next = nul + 1;
        }
    }
    const std::string_view content = bytes.substr(0, end);
    if (rest)
        *rest = bytes.substr(next);

    if (encoding == kId3v2Latin1) {
        text.bytes.assign(content);
        return text;
    }
    text.unicode = true;
    if (wide) {
        std::string_view units = content;
        // Encoding 1 without a byte-order mark is read as little-endian.
        bool bigEndian = encoding == kId3v2Utf16Be;
        if (encoding == kId3v2Utf16 && units.size() >= 2) {
            const unsigned char a = static_cast<unsigned char>(units[0]);
            const unsigned char b = static_cast<unsigned char>(units[1]);
            if (a == 0xFE && b == 0xFF) {
                bigEndian = true;
                units.remove_prefix(2);
            } else if (a == 0xFF && b == 0xFE) {
                units.remove_prefix(2);
            }
        }
        text.bytes = Utf16ToUtf8(units, bigEndian);
        // A byte-order mark repeated inside the text is no character.
        if (text.bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            text.bytes.erase(0, 3);
        return text;
    }
    // UTF-8: kept as it is where it is well formed; a broken byte becomes U+FFFD.
    for (const TUtf8Char& c : Utf8Chars(content)) {
        if (c.wellFormed)
            text.bytes.append(c.bytes);
        else
            AppendUtf8(text.bytes, 0xFFFD);
    }
    if (text.bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        text.bytes.erase(0, 3);
    return text;
}

std::optional<TId3v2Text> DecodeId3v2TextFrame(std::string_view body)
{
    if (body.empty())
        return std::nullopt;
    const uint8_t encoding = static_cast<uint8_t>(body[0]);
    if (encoding > kId3v2Utf8)
        return std::nullopt;
    // A body of the encoding byte alone gives an empty text, not none. Further texts are passed
    // over, as rest is not asked for.
    return ReadId3v2String(encoding, body.substr(1));
}

} // namespace pellucon
