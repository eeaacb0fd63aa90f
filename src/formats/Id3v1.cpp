#include "formats/Id3v1.h"

#include "platform/IoError.h"
#include "platform/WritableFile.h"

#include <algorithm>
#include <cstring>

namespace pellucon {

bool TId3v1Tag::HasMarker() const
{
    return bytes[0] == 'T' && bytes[1] == 'A' && bytes[2] == 'G';
}

std::string TId3v1Tag::Field(std::size_t offset, std::size_t width) const
{
    if (offset >= kSize)
        return {};
    width = std::min(width, kSize - offset);
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

bool ReadId3v1Tag(const TFileBytes& bytes, int64_t length, TId3v1Tag& tag)
{
    // The tag is the last 128 bytes; a shorter file would put it before offset 0.
    if (length < static_cast<int64_t>(TId3v1Tag::kSize))
        throw EInOutError(kIoReadBeyondEnd, bytes.path());
    bytes.readAt(length - static_cast<int64_t>(TId3v1Tag::kSize), tag.bytes.data(), tag.bytes.size());
    return tag.HasMarker();
}

bool ReadId3v1Tag(const File& file, int64_t length, TId3v1Tag& tag)
{
    return ReadId3v1Tag(TFileBytes(file), length, tag);
}

namespace {

void PutText(TId3v1Tag& tag, std::size_t offset, const std::string& text, std::size_t width = TId3v1Tag::kTextWidth)
{
    const std::size_t n = std::min(text.size(), width);
    std::memset(tag.bytes.data() + offset, 0, width);
    std::memcpy(tag.bytes.data() + offset, text.data(), n);
}

} // namespace

TId3v1Tag MergeId3v1Edits(const TId3v1Tag* found, const TId3v1Edits& edits)
{
    TId3v1Tag tag;
    if (found) {
        tag = *found;
    } else {
        tag.bytes[0] = 'T';
        tag.bytes[1] = 'A';
        tag.bytes[2] = 'G';
        tag.bytes[TId3v1Tag::kGenre] = TId3v1Tag::kNoGenre;
    }
    if (edits.title)
        PutText(tag, TId3v1Tag::kTitle, *edits.title);
    if (edits.artist)
        PutText(tag, TId3v1Tag::kArtist, *edits.artist);
    if (edits.album)
        PutText(tag, TId3v1Tag::kAlbum, *edits.album);
    if (edits.comment)
        PutText(tag, TId3v1Tag::kComment, *edits.comment);
    if (edits.year)
        PutText(tag, TId3v1Tag::kYear, *edits.year, TId3v1Tag::kYearWidth);
    if (edits.genre)
        tag.bytes[TId3v1Tag::kGenre] = *edits.genre;
    if (edits.track) {
        tag.bytes[TId3v1Tag::kTrackMark] = 0;
        tag.bytes[TId3v1Tag::kTrack] = *edits.track;
    }
    return tag;
}

TId3v1Tag WriteId3v1Tag(File& song, const TId3v1Edits& edits)
{
    const int64_t size = song.size();
    TId3v1Tag found;
    const bool hasTag = ReadId3v1Tag(song, size, found);
    const TId3v1Tag tag = MergeId3v1Edits(hasTag ? &found : nullptr, edits);

    // Over the old tag, or appended behind the audio.
    const int64_t at = hasTag ? size - static_cast<int64_t>(TId3v1Tag::kSize) : size;
    try {
        if (song.writeSomeAt(at, tag.bytes.data(), tag.bytes.size()) != tag.bytes.size())
            throw EInOutError(kIoDiskFull, song.path());
    } catch (...) {
        // Half a tag would be read as audio by every player: what went out
        // of the new one is taken back (the old tag's bytes where they
        // stood, as many as the disk takes; else the old length).
        try {
            if (hasTag)
                song.writeSomeAt(at, found.bytes.data(), found.bytes.size());
            else
                song.truncate(size);
        } catch (...) {
        }
        throw;
    }
    return tag;
}

TId3v1Tag WriteId3v1Tag(const std::string& path, const TId3v1Edits& edits)
{
    TWritableFile song = TWritableFile::Open(path);
    const TId3v1Tag tag = WriteId3v1Tag(song.file(), edits);
    song.file().close();
    return tag;
}

std::string TrimTagField(std::string text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.erase(nul, 50); // the NUL and up to 49 characters behind it
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace pellucon
