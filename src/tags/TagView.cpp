/*
 * Picks the texts to show for a song by reading its tags, choosing among them by tag order and
 * trimming the choice last; the other values pass through as read.
 */
#include "tags/TagView.h"

#include "platform/File.h"

namespace pellucon {

TSongRead ReadTagView(const std::string& path, TTagOrder order)
{
    const TSongFileType type = SongFileType(path);
    if (type == TSongFileType::Neither)
        return {};
    const File file = File::OpenRead(path);
    TSongRead read = ReadSongTexts(file, file.size(), type);
    read.texts = TrimmedSongTexts(SongTextsByOrder(read, order));
    return read;
}

const char* ChannelText(uint8_t channelByte)
{
    switch (channelByte) {
    case 1: return "Stereo";
    case 0: return "Mono";
    default: return nullptr;
    }
}

} // namespace pellucon
