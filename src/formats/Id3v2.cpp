#include "formats/Id3v2.h"

#include "formats/Genres.h"
#include "text/Utf8.h"

#include <algorithm>
#include <string_view>

namespace pellucon {

namespace {

// The longest text frame read: a longer one is no title or comment but
// a size that lies, and is skipped unread.
constexpr uint32_t kMaxTextBody = 1u << 20;

enum class TWanted { None, Title, Artist, Album, Comment, Year, Genre, Track };

TWanted WantedFrame(std::string_view id)
{
    if (id == "TIT2" || id == "TT2")
        return TWanted::Title;
    if (id == "TPE1" || id == "TP1")
        return TWanted::Artist;
    if (id == "TALB" || id == "TAL")
        return TWanted::Album;
    if (id == "COMM" || id == "COM")
        return TWanted::Comment;
    if (id == "TYER" || id == "TYE" || id == "TDRC")
        return TWanted::Year;
    if (id == "TCON" || id == "TCO")
        return TWanted::Genre;
    if (id == "TRCK" || id == "TRK")
        return TWanted::Track;
    return TWanted::None;
}

std::optional<TId3v2Text>* Slot(TId3v2Texts& texts, TWanted wanted)
{
    switch (wanted) {
    case TWanted::Title: return &texts.title;
    case TWanted::Artist: return &texts.artist;
    case TWanted::Album: return &texts.album;
    case TWanted::Comment: return &texts.comment;
    case TWanted::Year: return &texts.year;
    case TWanted::Genre: return &texts.genre;
    case TWanted::Track: return &texts.track;
    case TWanted::None: break;
    }
    return nullptr;
}

unsigned FieldOf(TWanted wanted)
{
    switch (wanted) {
    case TWanted::Title: return kId3v2Title;
    case TWanted::Artist: return kId3v2Artist;
    case TWanted::Album: return kId3v2Album;
    case TWanted::Comment: return kId3v2Comment;
    case TWanted::Year: return kId3v2Year;
    case TWanted::Genre: return kId3v2Genre;
    case TWanted::Track: return kId3v2Track;
    case TWanted::None: break;
    }
    return 0;
}

unsigned FoundFields(const TId3v2Texts& t)
{
    return (t.title ? kId3v2Title : 0u) | (t.artist ? kId3v2Artist : 0u) | (t.album ? kId3v2Album : 0u) |
           (t.comment ? kId3v2Comment : 0u) | (t.year ? kId3v2Year : 0u) | (t.genre ? kId3v2Genre : 0u) |
           (t.track ? kId3v2Track : 0u);
}

bool AllFound(const TId3v2Texts& t, unsigned fields)
{
    return (FoundFields(t) & fields) == fields;
}

// The first n characters: bytes of an 8-bit text, whole UTF-8 characters of a Unicode one.
std::string FirstCharacters(const TId3v2Text& text, std::size_t n)
{
    if (!text.unicode)
        return text.bytes.substr(0, n);
    std::size_t end = 0;
    for (const TUtf8Char& c : Utf8Chars(text.bytes)) {
        if (n-- == 0)
            break;
        end += c.bytes.size();
    }
    return text.bytes.substr(0, end);
}

// The text a wanted frame's body gives; none for an empty text, or a comment
// with a description (those are a program's notes, not the user's comment).
std::optional<TId3v2Text> TextOf(TWanted wanted, std::string_view body)
{
    std::optional<TId3v2Text> text;
    if (wanted == TWanted::Comment) {
        if (body.size() < 4 || static_cast<uint8_t>(body[0]) > kId3v2Utf8)
            return std::nullopt;
        const uint8_t encoding = static_cast<uint8_t>(body[0]);
        std::string_view rest;
        const TId3v2Text description = ReadId3v2String(encoding, body.substr(4), &rest);
        if (!description.bytes.empty())
            return std::nullopt;
        text = ReadId3v2String(encoding, rest);
    } else {
        text = DecodeId3v2TextFrame(body);
    }
    if (!text || text->bytes.empty())
        return std::nullopt;
    if (wanted == TWanted::Year)
        text->bytes = FirstCharacters(*text, 4);  // a time stamp "2004-05-01" gives its year
    if (wanted == TWanted::Genre)
        text->bytes = GenreText(text->bytes);
    return text;
}

void Consider(TId3v2Texts& texts, std::string_view id, std::string_view body, unsigned fields)
{
    const TWanted wanted = WantedFrame(id);
    if ((FieldOf(wanted) & fields) == 0)
        return;
    std::optional<TId3v2Text>* slot = Slot(texts, wanted);
    if (!slot || slot->has_value())
        return;
    *slot = TextOf(wanted, body);
}

// The frames area of a tag read from the file: offsets count from the
// area's start; nothing past the area's end is answered. What blocks read
// earlier hold (the head of the file) is taken from them; a miss reads the
// rest of the tag and the audio frame behind it in one block (up to
// kMostFetched bytes), so the text frames behind a cover and the MPEG header
// tests behind the tag cost one read together.
constexpr std::size_t kMostFetched = 16384;
constexpr std::size_t kBehindTheTag = 512;

class TFrameArea {
public:
    TFrameArea(const TFileBytes& bytes, int64_t start, uint64_t length) : bytes_(bytes), start_(start), length_(length) {}

    uint64_t length() const { return length_; }

    // Up to n bytes at offset, fewer at the end of the area or the file;
    // valid until the next call.
    std::string_view Get(uint64_t offset, std::size_t n)
    {
        if (offset >= length_)
            return {};
        n = static_cast<std::size_t>(std::min<uint64_t>(n, length_ - offset));
        const int64_t at = start_ + static_cast<int64_t>(offset);
        if (!bytes_.Holds(at, n)) {
            const uint64_t rest = length_ - offset + kBehindTheTag;
            bytes_.ReadBlock(at, std::max<std::size_t>(n, static_cast<std::size_t>(std::min<uint64_t>(rest, kMostFetched))));
        }
        buffer_.resize(n);
        buffer_.resize(bytes_.readSomeAt(at, buffer_.data(), n));
        return buffer_;
    }

private:
    const TFileBytes& bytes_;
    int64_t start_;
    uint64_t length_;
    std::string buffer_;
};

const unsigned char* U(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Whether a frame at offset ends where the next frame, padding or the area's end begins.
bool LandsWell(uint8_t major, TFrameArea& area, uint64_t offset, const TId3v2FrameHeader& header)
{
    const uint64_t end = offset + header.headerSize + header.bodySize;
    if (end > area.length())
        return false;
    if (end == area.length())
        return true;
    const std::string_view next = area.Get(end, Id3v2FrameHeaderSize(major));
    if (!next.empty() && next[0] == '\0')
        return true;
    return ParseId3v2FrameHeader(major, U(next), next.size()).has_value();
}

void WalkFrames(const TId3v2Header& header, TFrameArea& area, uint64_t at, TId3v2Texts& texts, unsigned fields)
{
    const uint8_t major = header.major;
    const std::size_t headerSize = Id3v2FrameHeaderSize(major);
    while (at < area.length() && !AllFound(texts, fields)) {
        const std::string head(area.Get(at, headerSize));
        if (head.empty() || head[0] == '\0')
            return;  // padding
        std::optional<TId3v2FrameHeader> frame = ParseId3v2FrameHeader(major, U(head), head.size());
        if (major == 4 && head.size() == headerSize && (!frame || !LandsWell(major, area, at, *frame))) {
            // Some writers put plain sizes into 2.4 frames.
            const std::optional<TId3v2FrameHeader> plain = ParseId3v2FrameHeader(3, U(head), head.size());
            if (plain && LandsWell(major, area, at, *plain))
                frame = plain;
        }
        if (!frame || at + frame->headerSize + frame->bodySize > area.length()) {
            texts.broken = true;
            return;
        }
        const uint64_t bodyAt = at + frame->headerSize;
        if ((FieldOf(WantedFrame(frame->id)) & fields) != 0 && frame->bodySize <= kMaxTextBody) {
            const std::string_view stored = area.Get(bodyAt, frame->bodySize);
            if (stored.size() < frame->bodySize) {
                texts.broken = true;  // the file ends before the frame does
                return;
            }
            const TFrameBody body = Id3v2FrameBody(major, frame->flags, stored);
            if (!body.compressed && !body.encrypted)
                Consider(texts, frame->id, body.body, fields);
        }
        at = bodyAt + frame->bodySize;
    }
}

} // namespace

TId3v2Texts Id3v2TextsOf(const TId3v2Tag& tag, unsigned fields)
{
    TId3v2Texts texts;
    texts.found = true;
    texts.major = tag.header.major;
    texts.broken = tag.broken;
    for (const TId3v2Frame& frame : tag.frames)
        if (frame.Readable())
            Consider(texts, frame.id, frame.body, fields);
    return texts;
}

TId3v2Texts ReadId3v2Texts(const TFileBytes& bytes, int64_t size, unsigned fields)
{
    TId3v2Texts texts;
    if (size < static_cast<int64_t>(kId3v2HeaderSize))
        return texts;
    unsigned char head[kId3v2HeaderSize];
    // A file shorter than its listed size has no tag where its bytes end.
    const std::size_t got = bytes.readSomeAt(0, head, sizeof head);
    const std::optional<TId3v2Header> header = ParseId3v2Header(head, got);
    if (!header)
        return texts;
    // What of the tag the file holds: a size past the file's end is cut there.
    const uint64_t available = static_cast<uint64_t>(size) - kId3v2HeaderSize;
    const uint64_t length = std::min<uint64_t>(header->size, available);

    if (header->Unsynchronised() || header->CompressedV22()) {
        // Offsets in an unsynchronised tag are known only once it is read
        // whole: such tags (rare, and small) are read in one piece.
        std::string whole(kId3v2HeaderSize + static_cast<std::size_t>(length), '\0');
        whole.resize(bytes.readSomeAt(0, whole.data(), whole.size()));
        const std::optional<TId3v2Tag> tag = ParseId3v2Tag(whole);
        if (tag)
            return Id3v2TextsOf(*tag, fields);
        return texts;
    }

    texts.found = true;
    texts.major = header->major;
    TFrameArea area(bytes, static_cast<int64_t>(kId3v2HeaderSize), length);
    uint64_t at = 0;
    if (header->HasExtendedHeader()) {
        const std::string_view ext = area.Get(0, 4);
        uint64_t extSize = ~uint64_t{0};
        if (ext.size() == 4) {
            if (header->major == 3) {
                extSize = 4 + ((uint64_t{U(ext)[0]} << 24) | (uint64_t{U(ext)[1]} << 16) |
                               (uint64_t{U(ext)[2]} << 8) | U(ext)[3]);
            } else if (const auto s = SynchsafeToInt(U(ext))) {
                extSize = *s;
            }
        }
        if (extSize < 4 || extSize > length) {
            texts.broken = true;
            return texts;
        }
        at = extSize;
    }
    WalkFrames(*header, area, at, texts, fields);
    if (length < header->size && !AllFound(texts, fields))
        texts.broken = true;
    return texts;
}

std::string Id3v2VersionName(uint8_t major)
{
    return "ID3v2." + std::to_string(major);
}

} // namespace pellucon
