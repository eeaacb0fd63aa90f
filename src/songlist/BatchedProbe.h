#pragma once
// Probes a batch of songs with their opens and first reads handed to the
// kernel all at once (one ring of the thread, platform/IoRing.h): a cold
// disk then has the whole batch in flight, and a warm cache answers it for
// a few system calls. Each song's answer and failure are those of
// ProbeSong(type, folder, entry): whatever the ring could not do is done
// the plain way, file by file.

#include "songlist/ReadSong.h"
#include "songlist/SongProbe.h"

#include <span>
#include <vector>

namespace pellucon {

class TIoRing;

struct TProbeRequest {
    TSongFileType type = TSongFileType::Neither;
    const TFolderHandle* folder = nullptr;
    const TFolderEntry* entry = nullptr;
};

// At most mostOpen songs are open at once (the batch goes in rounds of that
// many), so that the files in flight fit the room the run keeps for them.
std::vector<TSongProbe> ProbeBatch(std::span<const TProbeRequest> requests, TIoRing& ring,
                                   std::size_t mostOpen);

// Whether runs may read through io_uring: not when PELLUCON_NO_IO_URING is
// set (non-empty), which makes a run take the plain reads, as on a system
// without io_uring.
bool RingReadsWanted();

} // namespace pellucon
