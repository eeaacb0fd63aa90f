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
// waited tells whether any open or read had to wait for the disk.
std::vector<TSongProbe> ProbeBatch(std::span<const TProbeRequest> requests, TIoRing& ring,
                                   std::size_t mostOpen, bool& waited);

// When a run reads through io_uring. A warm cache answers plain system
// calls faster than a ring's batches, so by default a thread takes its ring
// only while the disk is being waited for (its latest batch was slow, or
// waited on the ring) and the plain calls otherwise. PELLUCON_IO_URING=off
// never takes a ring (as on a system without io_uring), =on always does.
enum class TRingReads { Off, WhileWaiting, Always };
TRingReads RingReadsMode();

} // namespace pellucon
