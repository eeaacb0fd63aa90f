#include "formats/SongTexts.h"

#include "formats/Mpeg.h"

#include <string_view>
#include <utility>

namespace pellucon {

namespace {

// A text field of the tag as TrimTagField trims it, made without a copy of
// the whole field: nothing of a field this narrow survives behind its NUL.
static_assert(TId3v1Tag::kTextWidth < 50, "TrimTagField drops the NUL and 49 bytes behind it");
std::string TrimmedField(const TId3v1Tag& tag, std::size_t offset)
{
    std::string_view text(reinterpret_cast<const char*>(tag.bytes.data() + offset), TId3v1Tag::kTextWidth);
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

TSongTexts Id3v1SongTexts(const TId3v1Tag& tag)
{
    TSongTexts texts;
    texts.title = TrimmedField(tag, TId3v1Tag::kTitle);
    texts.artist = TrimmedField(tag, TId3v1Tag::kArtist);
    texts.album = TrimmedField(tag, TId3v1Tag::kAlbum);
    texts.comment = TrimmedField(tag, TId3v1Tag::kComment);
    return texts;
}

TSongTexts VqfSongTexts(const TVqfHeader& header)
{
    TSongTexts texts;
    texts.title = header.Title;
    texts.artist = header.Author;
    texts.album = header.Album;
    texts.comment = header.Comment;
    texts.copyright = header.Copyright;
    texts.hasFileChunk = header.HasFileChunk;
    texts.fileText = header.FileText;
    texts.hasAlbumChunk = header.HasAlbumChunk;
    return texts;
}

TSongTexts TrimmedSongTexts(TSongTexts texts)
{
    for (std::string* text : {&texts.title, &texts.artist, &texts.album, &texts.comment, &texts.copyright,
                              &texts.fileText})
        *text = TrimTagField(std::move(*text));
    return texts;
}

void ReadSongTexts(const TFileBytes& bytes, int64_t size, TSongFileType type, TSongRead& read)
{
    read.type = type;
    if (type == TSongFileType::MP3) {
        read.isMpegAudio = IsMpegAudio(bytes, size);
        if (!read.isMpegAudio)
            return;
        TId3v1Tag tag;
        read.hasId3v1Tag = ReadId3v1Tag(bytes, size, tag);
        if (read.hasId3v1Tag)
            read.texts = Id3v1SongTexts(tag);
        const TMpegTiming timing = GetMpegTiming(bytes, size);
        read.bitRate = timing.BitRate;
        read.seconds = timing.Seconds;
    } else if (type == TSongFileType::VQF) {
        const TVqfHeader header = ReadVqfHeader(bytes);
        read.texts = VqfSongTexts(header);
        read.bitRate = header.BitRate;
        read.channelByte = header.ChannelByte;
    }
}

TSongRead ReadSongTexts(const File& file, int64_t size, TSongFileType type)
{
    // The header fields come in blocks, not in a read each.
    constexpr std::size_t kBlock = 4096;
    TSongRead read;
    ReadSongTexts(TFileBytes(file, size, kBlock), size, type, read);
    return read;
}

} // namespace pellucon
