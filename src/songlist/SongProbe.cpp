#include "songlist/SongProbe.h"

#include "platform/FileBytes.h"

namespace pellucon {

namespace {

// Reads that no block covers (behind an ID3v2 tag, the tail of a file larger
// than the head) take this much, so that the frame header and the VBR
// header behind it come in one read.
constexpr std::size_t kMissRead = 512;

} // namespace

TFirstReads FirstReads(TSongFileType type, int64_t size)
{
    TFirstReads reads;
    // Everything else is read on demand: the tail only when the head does
    // not reach it.
    const bool longMp3 = type == TSongFileType::MP3 && size > static_cast<int64_t>(kSongHeadSize);
    reads.headAsk = longMp3 ? kMp3HeadSize : kSongHeadSize;
    if (longMp3) {
        // The ID3v1 read is the one no block covers: it asks kMissRead bytes.
        reads.tail = true;
        reads.tailOffset = size - 128;
        reads.tailAsk = kMissRead;
    }
    return reads;
}

TSongProbe ProbeSong(TSongFileType type, const TSongOpener& open, const TReadMade& head,
                     const TReadMade& tail) noexcept
{
    TSongProbe probe;
    try {
        const File file = open(probe.Size);
        TFileBytes bytes(file, probe.Size, kMissRead);
        const TFirstReads first = FirstReads(type, probe.Size);
        if (head.have)
            bytes.TakeBlock(0, first.headAsk, head.bytes, head.got);
        else
            bytes.ReadBlock(0, first.headAsk);
        if (first.tail && tail.have)
            bytes.TakeBlock(first.tailOffset, first.tailAsk, tail.bytes, tail.got);
        // The list shows no year, genre or track: those frames are not decoded.
        ReadSongTexts(bytes, probe.Size, type, probe.Read, kId3v2ListFields);
        probe.Reads = bytes.fileReads();
    } catch (...) {
        probe.Error = std::current_exception();
    }
    return probe;
}

TSongProbe ProbeSong(TSongFileType type, const TSongOpener& open) noexcept
{
    return ProbeSong(type, open, TReadMade{}, TReadMade{});
}

} // namespace pellucon
