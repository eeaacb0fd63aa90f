#pragma once
// What one song file holds for the list, read in as few reads as the file
// allows: one read of the head, which covers every offset that the MPEG
// header tests, the bit rate and the VBR headers look at, and the VQF header
// in the common case; one of the last 128 bytes unless the head holds them;
// one more only behind an ID3v2 tag or a VQF header longer than the head.
// A probe only reads: it changes no state and writes nothing, so probes of
// several files may run at once on different threads.

#include "formats/SongTexts.h"
#include "formats/Text.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace pellucon {

// Real songs are megabytes: the head is read for its first bytes (copying
// more costs time on every file), the tail on its own. A file no longer than
// kSongHeadSize is read whole, in one read. Of a longer MP3 the header tests,
// the bit rate and the VBR headers look at the first kMp3HeadSize bytes (a
// frame at 0, or behind a RIFF header at 60 or 72); a VQF header's texts take
// more.
inline constexpr std::size_t kSongHeadSize = 1024;
inline constexpr std::size_t kMp3HeadSize = 128;

struct TSongProbe {
    int64_t Size = 0;        // the listed size, or the open file's
    TSongRead Read;          // what ReadSongTexts finds; of an ID3v2 tag the list's texts alone
    // The failure that ended the probe, raised again where the run takes the
    // song, in its turn; what was found before it stays set (isMpegAudio).
    std::exception_ptr Error;
    int Reads = 0;           // reads made of the file
};

// Opens the song file read-only and answers the file and its size.
using TSongOpener = std::function<File(int64_t& size)>;

// Probes an MP3 or VQF file; never raises, the failure goes into Error.
TSongProbe ProbeSong(TSongFileType type, const TSongOpener& open) noexcept;

// The reads every probe of a file of that type and size begins with: the
// head, and the last 128 bytes of a long MP3 (where its ID3v1 tag stands).
// A batch of probes makes them ahead, all at once.
struct TFirstReads {
    std::size_t headAsk = 0;   // asked at offset 0
    bool tail = false;
    int64_t tailOffset = 0;
    std::size_t tailAsk = 0;
};
TFirstReads FirstReads(TSongFileType type, int64_t size);

// The bytes a read made ahead gave; a read that failed or came short is not
// given (have false): the probe then makes it itself.
struct TReadMade {
    bool have = false;
    const unsigned char* bytes = nullptr;
    std::size_t got = 0;
};

// ProbeSong with the first reads made ahead (FirstReads of the opened
// size): the same answers and failures, without making those reads again.
TSongProbe ProbeSong(TSongFileType type, const TSongOpener& open, const TReadMade& head,
                     const TReadMade& tail) noexcept;

} // namespace pellucon
