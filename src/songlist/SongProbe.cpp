#include "songlist/SongProbe.h"

#include "platform/FileBytes.h"

namespace pellucon {

namespace {

// Reads that no block covers (behind an ID3v2 tag, the tail of a file larger
// than the head) take this much, so that the frame header and the VBR
// header behind it come in one read.
constexpr std::size_t kMissRead = 512;

} // namespace

TSongProbe ProbeSong(TSongFileType type, const TSongOpener& open) noexcept
{
    TSongProbe probe;
    try {
        const File file = open(probe.Size);
        TFileBytes bytes(file, probe.Size, kMissRead);
        // Everything else is read on demand: the tail only when the head
        // does not reach it.
        const bool longMp3 = type == TSongFileType::MP3 && probe.Size > static_cast<int64_t>(kSongHeadSize);
        bytes.ReadBlock(0, longMp3 ? kMp3HeadSize : kSongHeadSize);
        ReadSongTexts(bytes, probe.Size, type, probe.Read);
        probe.Reads = bytes.fileReads();
    } catch (...) {
        probe.Error = std::current_exception();
    }
    return probe;
}

} // namespace pellucon
