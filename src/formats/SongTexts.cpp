#include "formats/SongTexts.h"

#include "formats/Mpeg.h"

#include <utility>

namespace pellucon {

TSongTexts Id3v1SongTexts(const TId3v1Tag& tag)
{
    TSongTexts texts;
    texts.title = TrimTagField(tag.Title());
    texts.artist = TrimTagField(tag.Artist());
    texts.album = TrimTagField(tag.Album());
    texts.comment = TrimTagField(tag.Comment());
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

TSongRead ReadSongTexts(const File& file, int64_t size, TSongFileType type)
{
    TSongRead read;
    read.type = type;
    if (type == TSongFileType::MP3) {
        read.isMpegAudio = IsMpegAudio(file, size);
        if (!read.isMpegAudio)
            return read;
        TId3v1Tag tag;
        read.hasId3v1Tag = ReadId3v1Tag(file, size, tag);
        if (read.hasId3v1Tag)
            read.texts = Id3v1SongTexts(tag);
        read.bitRate = GetBitRate(file);
    } else if (type == TSongFileType::VQF) {
        const TVqfHeader header = ReadVqfHeader(file);
        read.texts = VqfSongTexts(header);
        read.bitRate = header.BitRate;
        read.channelByte = header.ChannelByte;
    }
    return read;
}

} // namespace pellucon
