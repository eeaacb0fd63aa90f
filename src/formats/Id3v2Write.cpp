/*
 * Changes the ID3v2 tag of a song file and carries frames that are not edited over as they were
 * read. WriteId3v2Tag takes a tag from ReadId3v2TagForEdit or from its caller, has EditId3v2Frames
 * build the new run of frames, and compares its length with the old tag's space. If it fits, the
 * tag is overwritten in place and padded to its old length; otherwise the song is rewritten
 * through a copy. PlanId3v2Write tells that outcome without writing, and TPendingFlushes lets the
 * flushes of in-place writes wait and run in batches.
 */
#include "formats/Id3v2Write.h"

#include "platform/IoError.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pellucon {

namespace {

// Largest tag a synchsafe size field can give.
constexpr uint64_t kMaxTagBody = (uint64_t{1} << 28) - 1;
// The audio is copied 1 MiB at a time, so memory does not grow with the song.
constexpr std::size_t kCopyBlock = 1 << 20;

// The lowest bytes of value, highest first: 300 in 3 bytes is 00 01 2C.
void AppendBigEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Utf16WithBom(const std::string& utf8)
{
    std::string out = "\xFF\xFE";  // little-endian, as most taggers write it
    auto put = [&out](uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8Char(utf8, i, cp);
        // At least one byte is passed each turn, so the loop ends even where nothing decodes.
        i += n == 0 ? 1 : n;
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            cp -= 0x10000;
            put(0xD800 + (static_cast<uint32_t>(cp) >> 10));
            put(0xDC00 + (static_cast<uint32_t>(cp) & 0x3FF));
        } else {
            put(static_cast<uint32_t>(cp));
        }
    }
    return out;
}

// The encoding byte and the encoded text.
std::pair<uint8_t, std::string> EncodeText(uint8_t major, const std::string& utf8)
{
    if (IsAscii(utf8))
        return {kId3v2Latin1, utf8};
    // UTF-8 is an encoding of 2.4 only, so other text in 2.2 and 2.3 goes out as UTF-16.
    if (major >= 4)
        return {kId3v2Utf8, utf8};
    return {kId3v2Utf16, Utf16WithBom(utf8)};
}

std::string Frame(uint8_t major, const std::string& id, const std::string& body)
{
    // Tested before the cast to 32 bits and before IntToSynchsafe, which would drop the higher
    // bits.
    if (body.size() > kMaxTagBody)
        throw std::length_error("ID3v2 frame too long");
    std::string out = id;
    const auto size = static_cast<uint32_t>(body.size());
    if (major == 2) {
        AppendBigEndian(out, size, 3);
    } else {
        if (major >= 4) {
            const std::array<unsigned char, 4> safe = IntToSynchsafe(size);
            out.append(reinterpret_cast<const char*>(safe.data()), safe.size());
        } else {
            AppendBigEndian(out, size, 4);
        }
        out.append(2, '\0');  // no frame flags
    }
    return out + body;
}

enum class TField { Title, Artist, Album, Year, Genre, Track };

std::string FrameId(uint8_t major, TField field)
{
    const bool v22 = major == 2;
    switch (field) {
    case TField::Title: return v22 ? "TT2" : "TIT2";
    case TField::Artist: return v22 ? "TP1" : "TPE1";
    case TField::Album: return v22 ? "TAL" : "TALB";
    // The year is the one field with three ids, as TDRC takes the place of TYER in 2.4.
    case TField::Year: return v22 ? "TYE" : major == 3 ? "TYER" : "TDRC";
    case TField::Genre: return v22 ? "TCO" : "TCON";
    case TField::Track: return v22 ? "TRK" : "TRCK";
    }
    return {};
}

// A comment frame with an empty description: the one the texts are read from.
bool IsPlainComment(uint8_t major, const TId3v2Frame& frame, std::string* language)
{
    // The four bytes are the encoding and the language. A body of just these passes, with an empty
    // description.
    if (frame.id != (major == 2 ? "COM" : "COMM") || !frame.Readable() || frame.body.size() < 4)
        return false;
    const auto encoding = static_cast<uint8_t>(frame.body[0]);
    // ReadId3v2String would read an unknown encoding as UTF-8, so it is refused before the call.
    if (encoding > kId3v2Utf8)
        return false;
    const TId3v2Text description = ReadId3v2String(encoding, std::string_view(frame.body).substr(4));
    // A description that is a byte-order mark alone is empty too.
    const bool empty = description.bytes.empty() || description.bytes == "\xEF\xBB\xBF";
    // language is set only on a match, so otherwise the caller's default stands.
    if (empty && language)
        *language = frame.body.substr(1, 3);
    return empty;
}

struct TFrameEdit {
    std::optional<std::size_t> at;  // index of the frame replaced
    std::string replacement;        // empty: the frame goes
};

} // namespace

// The text gets no terminator, as it runs to the frame's end. A 2.3 title of "Hi" has a body of 3
// bytes, 00 48 69, and makes a frame of 13.
std::string RenderId3v2TextFrame(uint8_t major, const std::string& id, const std::string& utf8)
{
    const auto [encoding, text] = EncodeText(major, utf8);
    return Frame(major, id, static_cast<char>(encoding) + text);
}

std::string RenderId3v2CommentFrame(uint8_t major, const std::string& language, const std::string& utf8)
{
    const auto [encoding, text] = EncodeText(major, utf8);
    // A UTF-16 description has its own byte-order mark and a terminator of two 0 bytes. Its
    // literal is given with a length, since a 0 byte would otherwise end it early.
    std::string body(1, static_cast<char>(encoding));
    // Filled up and cut to the three bytes of the field: "en" becomes "en ".
    body += (language + "   ").substr(0, 3);
    // The empty description and its terminator.
    body += encoding == kId3v2Utf16 ? std::string("\xFF\xFE\0\0", 4) : std::string(1, '\0');
    return Frame(major, major == 2 ? "COM" : "COMM", body + text);
}

// An edit left unset touches nothing, an empty text removes the frame, and any other value
// replaces it where it stands or is appended. In 2.2 and 2.3 raw already has the tag-wide
// unsynchronisation removed, which suits RenderId3v2Tag, as it sets no flag for it.
std::string EditId3v2Frames(const TId3v2Tag& tag, const TId3v2Edits& edits)
{
    const uint8_t major = tag.header.major;
    // Per frame index: what stands there instead (nullopt: kept as stored).
    std::vector<std::optional<std::string>> instead(tag.frames.size());
    std::string appended;

    // With titles at indexes 1 and 4, the new frame goes to 1 and an empty string to 4, so one
    // title is left. An empty frame without a match appends nothing.
    auto place = [&](const std::vector<std::size_t>& matches, const std::string& frame) {
        // The first match takes the new frame, any further one goes.
        for (std::size_t i = 0; i < matches.size(); ++i)
            instead[matches[i]] = i == 0 ? frame : std::string();
        if (matches.empty())
            appended += frame;
    };
    auto text = [&](TField field, const std::optional<std::string>& value) {
        if (!value)
            return;
        const std::string id = FrameId(major, field);
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < tag.frames.size(); ++i)
            if (tag.frames[i].id == id)
                matches.push_back(i);
        place(matches, value->empty() ? std::string() : RenderId3v2TextFrame(major, id, *value));
    };
    // The order of these calls is the order in which new frames are appended.
    text(TField::Title, edits.title);
    text(TField::Artist, edits.artist);
    text(TField::Album, edits.album);
    text(TField::Year, edits.year);
    if (edits.genre) {
        // The number in the form of the version; every reader shows its name.
        const std::string number = std::to_string(*edits.genre);
        // Genre 17 is written as "17" in 2.4 and as "(17)" before it.
        text(TField::Genre, major >= 4 ? number : "(" + number + ")");
    }
    // Track 0 stands for no track and removes the frame.
    if (edits.track)
        text(TField::Track, *edits.track == 0 ? std::string() : std::to_string(*edits.track));
    if (edits.comment) {
        // The default serves a new comment; one that is replaced hands on its own language.
        std::string language = "eng";
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < tag.frames.size(); ++i) {
            if (IsPlainComment(major, tag.frames[i], matches.empty() ? &language : nullptr)) {
                matches.push_back(i);
                break;  // only the first is the comment shown; others keep their bytes
            }
        }
        place(matches, edits.comment->empty() ? std::string() : RenderId3v2CommentFrame(major, language, *edits.comment));
    }

    std::string out;
    // A string that is set but empty drops the frame; only an unset one keeps its raw bytes.
    for (std::size_t i = 0; i < tag.frames.size(); ++i)
        out += instead[i] ? *instead[i] : tag.frames[i].raw;
    return out + appended;
}

std::string RenderId3v2Tag(uint8_t major, const std::string& frames, std::size_t padding)
{
    // The size field counts what follows the 10-byte header, so the result is 10 bytes longer than
    // this.
    const uint64_t size = uint64_t{frames.size()} + padding;
    if (size > kMaxTagBody)
        throw std::length_error("ID3v2 tag too long");
    std::string out = "ID3";
    out += static_cast<char>(major);
    out += '\0';  // revision
    // With no flags set there is neither an extended header nor a footer, so an edited tag comes
    // out without those it had.
    out += '\0';  // flags: none
    const std::array<unsigned char, 4> safe = IntToSynchsafe(static_cast<uint32_t>(size));
    out.append(reinterpret_cast<const char*>(safe.data()), safe.size());
    out += frames;
    out.append(padding, '\0');
    return out;
}

// None means that the song has no tag. A tag that is there but cannot be read whole raises
// instead, so that no caller takes it for absent and puts another in front.
std::optional<TId3v2Tag> ReadId3v2TagForEdit(const File& song, uint64_t* storedSize)
{
    const int64_t fileSize = song.size();
    unsigned char head[kId3v2HeaderSize] = {};
    if (fileSize < static_cast<int64_t>(kId3v2HeaderSize))
        return std::nullopt;
    song.readAt(0, head, sizeof head);
    const std::optional<TId3v2Header> header = ParseId3v2Header(head, sizeof head);
    if (!header)
        return std::nullopt;
    const uint64_t total = header->TotalSize();
    // Tested before the buffer is made, as a false size could ask for up to 256 MiB.
    if (total > static_cast<uint64_t>(fileSize))
        throw EInOutError(kIoReadBeyondEnd, "The ID3v2 tag runs past the end of the file", song.path());
    std::string bytes(static_cast<std::size_t>(total), '\0');
    song.readAt(0, bytes.data(), bytes.size());
    std::optional<TId3v2Tag> tag = ParseId3v2Tag(bytes);
    // The frames of a broken tag stop at the break, and writing them back would lose what lies
    // behind it.
    if (!tag || tag->broken)
        throw EInOutError(kIoReadBeyondEnd, "The ID3v2 tag is damaged; it is left as it is", song.path());
    // The footer is counted in, so this is also the offset where the audio starts.
    if (storedSize)
        *storedSize = total;
    return tag;
}

namespace {

// The new tag over the old one, whose space it fills exactly. A write that
// stops short gets the old bytes back, so that the song never starts with
// half a tag.
void WriteInPlace(File& song, const std::string& tag)
{
    // The old bytes have to be read before the first write, as they are the only way back.
    std::string old(tag.size(), '\0');
    song.readAt(0, old.data(), old.size());
    std::size_t written = 0;
    try {
        written = song.writeSomeAt(0, tag.data(), tag.size());
    } catch (...) {
        // How much was written is not known here, so the whole old tag goes back. An error on the
        // way is swallowed, to let the first one through.
        try {
            song.writeSomeAt(0, old.data(), old.size());
        } catch (...) {
        }
        throw;
    }
    if (written != tag.size()) {
        // Here the count is known, and only the bytes overwritten are put back.
        song.writeSomeAt(0, old.data(), written);
        throw EInOutError(kIoDiskFull, song.path());
    }
}

// The bytes overwritten are all that changed: the file's length and blocks
// stay, so its data flush is enough.
void FlushData(const File& song)
{
    if (::fdatasync(song.fd()) != 0)
        ThrowIoErrno(errno, song.path());
}

// The new tag, then the song's audio from audioStart on, into a copy that
// replaces the song once it is complete and on the disk.
void WriteThroughCopy(TWritableFile& song, const std::string& tag, uint64_t audioStart,
                      const std::function<void(SafeWriteStep)>& stepHook)
{
    SafeWriteOptions options;
    options.stepHook = stepHook;
    SafeWriter writer(song, std::move(options));
    writer.Write(tag);
    const File& source = song.file();
    const int64_t size = source.size();
    std::string block(kCopyBlock, '\0');
    // audioStart is the old tag's length, or 0 for a song without a tag, whose whole content then
    // follows the new one.
    for (int64_t at = static_cast<int64_t>(audioStart); at < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<int64_t>(size - at, kCopyBlock));
        // A read may give less than asked for, so at moves on by what came. Nothing at all before
        // size is reached means that the file is shorter than it was, and the error leaves before
        // Commit.
        const std::size_t got = source.readSomeAt(at, block.data(), want);
        if (got == 0)
            throw EInOutError(kIoReadBeyondEnd, song.path());
        writer.Write(std::string_view(block.data(), got));
        at += static_cast<int64_t>(got);
    }
    writer.Commit();
}

} // namespace

TId3v2Placement WriteId3v2Tag(TWritableFile& song, const TId3v2Edits& edits, bool addTag,
                              const std::function<void(SafeWriteStep)>& stepHook)
{
    uint64_t storedSize = 0;
    std::optional<TId3v2Tag> tag = ReadId3v2TagForEdit(song.file(), &storedSize);
    // No pending list is passed, so an in-place write is flushed before this returns.
    return WriteId3v2Tag(song, std::move(tag), storedSize, edits, addTag, stepHook);
}

TPendingFlushes::~TPendingFlushes()
{
    // An exception leaving a destructor would end the program, so errors are dropped here; a
    // caller that must know of them calls FlushAll itself.
    try {
        FlushAll();
    } catch (...) {
    }
}

void TPendingFlushes::Add(const File& song, std::size_t length)
{
    int fd;
    do {
        // A duplicate refers to the same open file, so the flush can still be done after song is
        // closed. A call broken off by a signal is tried again.
        fd = ::fcntl(song.fd(), F_DUPFD_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FlushData(song);  // no descriptor to spare: this one waits now
        return;
    }
    // Only a hint to start writing; FlushAll is the guarantee.
    ::sync_file_range(fd, 0, static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
    songs_.push_back(File::Adopt(fd, song.path()));
    // The limit bounds how many descriptors are held open at once.
    if (songs_.size() >= kBatch)
        FlushAll();
}

void TPendingFlushes::FlushAll()
{
    // The list is emptied before the first flush, so no song is flushed a second time if one
    // raises.
    std::vector<File> songs = std::move(songs_);
    songs_.clear();
    for (const File& song : songs)
        FlushData(song);
}

TId3v2Placement PlanId3v2Write(const std::optional<TId3v2Tag>& tag, uint64_t storedSize, const TId3v2Edits& edits,
                               bool addTag)
{
    TId3v2Placement placement;
    // Without a tag addTag alone decides, edits or not, and major stays 0 when nothing is added.
    if (!tag) {
        placement.written = addTag;
        placement.throughCopy = addTag;
        placement.added = addTag;
        placement.major = addTag ? 4 : 0;
        return placement;
    }
    placement.major = tag->header.major;
    if (!edits.Any())
        return placement;
    placement.written = true;
    const uint64_t space = storedSize > kId3v2HeaderSize ? storedSize - kId3v2HeaderSize : 0;
    // This must stay the opposite of the fit test in WriteId3v2Tag, or plan and write would
    // differ. The frames are built in full just for their length.
    placement.throughCopy = EditId3v2Frames(*tag, edits).size() > space;
    return placement;
}

TId3v2Placement WriteId3v2Tag(TWritableFile& song, std::optional<TId3v2Tag> tag, uint64_t storedSize,
                              const TId3v2Edits& edits, bool addTag,
                              const std::function<void(SafeWriteStep)>& stepHook, TPendingFlushes* pending)
{
    TId3v2Placement placement;
    if (tag && !edits.Any()) {
        placement.major = tag->header.major;
        return placement;  // nothing to change: the tag keeps its bytes
    }
    if (!tag) {
        // Whatever was passed in, the audio of a song without a tag starts at byte 0.
        storedSize = 0;
        if (!addTag)
            return placement;
        // The empty tag has no frame to match, so the values given are all appended.
        tag.emplace();
        tag->header.major = 4;
        placement.added = true;
    }
    placement.major = tag->header.major;
    placement.written = true;
    const std::string frames = EditId3v2Frames(*tag, edits);
    // The old tag's space behind its header: frames, padding, extended
    // header and footer alike.
    const uint64_t space = storedSize > kId3v2HeaderSize ? storedSize - kId3v2HeaderSize : 0;
    // storedSize > 0 matters for a new tag without edits: its 0 bytes of frames would fit a space
    // of 0, and the header would overwrite audio. An exact fit is taken and leaves no padding.
    if (storedSize > 0 && frames.size() <= space) {
        // An old tag of 2010 bytes has 2000 behind its header; 600 bytes of frames get 1400 of
        // padding, so the audio keeps its offset.
        const std::string bytes =
            RenderId3v2Tag(tag->header.major, frames, static_cast<std::size_t>(space - frames.size()));
        WriteInPlace(song.file(), bytes);
        if (pending)
            pending->Add(song.file(), bytes.size());
        else
            FlushData(song.file());
        return placement;
    }
    placement.throughCopy = true;
    // The copy takes the song from storedSize on, which leaves the old tag out. The padding gives
    // later edits room to fit in place.
    WriteThroughCopy(song, RenderId3v2Tag(tag->header.major, frames, kId3v2GrowPadding), storedSize, stepHook);
    return placement;
}

} // namespace pellucon
