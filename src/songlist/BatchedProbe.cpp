#include "songlist/BatchedProbe.h"

#include "platform/FileBytes.h"
#include "platform/FolderListing.h"
#include "platform/IoRing.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

namespace pellucon {

namespace {

// What the batch learns of one song before its probe.
struct TOpened {
    std::optional<File> file;  // opened by the ring and checked
    std::exception_ptr error;  // the checks on that descriptor failed
    int64_t size = 0;
    TFirstReads first;
    std::size_t headRead = 0;  // bytes asked of the ring (0: not asked)
    std::size_t tailRead = 0;
    std::size_t headRoom = 0;  // where its bytes go in the batch's room
    std::size_t tailRoom = 0;
};

TReadMade Made(const TRingRead* read, std::size_t asked, const unsigned char* bytes)
{
    // Only a whole read is taken: anything else the probe reads itself,
    // and meets the same end of file or failure there.
    if (!read || asked == 0 || read->result < 0 || static_cast<std::size_t>(read->result) != asked)
        return {};
    return TReadMade{true, bytes, asked};
}

} // namespace

TRingReads RingReadsMode()
{
    const char* mode = std::getenv("PELLUCON_IO_URING");
    if (mode && std::string_view(mode) == "off")
        return TRingReads::Off;
    if (mode && std::string_view(mode) == "on")
        return TRingReads::Always;
    return TRingReads::WhileWaiting;
}

namespace {

void ProbeRound(std::span<const TProbeRequest> requests, TIoRing& ring, std::vector<TSongProbe>& probes,
                bool& waited)
{
    const std::size_t n = requests.size();
    std::vector<TOpened> opened(n);

    // Every open at once, relative to the song's folder, with the flags of
    // the plain open.
    std::vector<TRingOpen> opens(n);
    for (std::size_t k = 0; k < n; ++k) {
        opens[k].dirFd = requests[k].folder->fd();
        opens[k].name = requests[k].entry->name.c_str();
        opens[k].flags = TFolderHandle::kReadOpenFlags;
        // A folder that could not be opened fails each of its songs the
        // plain way, with that folder's error.
        opens[k].result = -1;
    }
    ring.OpenAll(opens);
    waited = waited || ring.Waited();

    // The checks of the plain open on each descriptor, then the first reads
    // sized from what they tell.
    std::vector<TRingRead> reads;
    reads.reserve(2 * n);
    std::size_t room = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (requests[k].folder->fd() < 0 || opens[k].result < 0)
            continue;
        TOpened& song = opened[k];
        try {
            song.file.emplace(requests[k].folder->AdoptRead(requests[k].entry->name, opens[k].result, song.size));
        } catch (...) {
            song.error = std::current_exception();
            continue;
        }
        if (requests[k].entry->size >= 0)
            song.size = requests[k].entry->size;
        song.first = FirstReads(requests[k].type, song.size);
        song.headRead = TFileBytes::BlockRead(song.size, 0, song.first.headAsk);
        song.headRoom = room;
        room += song.headRead;
        if (song.first.tail) {
            song.tailRead = TFileBytes::BlockRead(song.size, song.first.tailOffset, song.first.tailAsk);
            song.tailRoom = room;
            room += song.tailRead;
        }
    }
    std::vector<unsigned char> bytes(room);
    std::vector<std::size_t> headAt(n, SIZE_MAX), tailAt(n, SIZE_MAX);
    for (std::size_t k = 0; k < n; ++k) {
        TOpened& song = opened[k];
        if (!song.file)
            continue;
        headAt[k] = reads.size();
        reads.push_back({song.file->fd(), bytes.data() + song.headRoom, static_cast<unsigned>(song.headRead), 0, 0});
        if (song.tailRead != 0) {
            tailAt[k] = reads.size();
            reads.push_back({song.file->fd(), bytes.data() + song.tailRoom, static_cast<unsigned>(song.tailRead),
                             song.first.tailOffset, 0});
        }
    }
    ring.ReadAll(reads);
    waited = waited || ring.Waited();

    for (std::size_t k = 0; k < n; ++k) {
        const TProbeRequest& request = requests[k];
        TOpened& song = opened[k];
        if (!song.file && !song.error) {
            // Not opened by the ring: the plain probe, from the open on.
            probes.push_back(ProbeSong(request.type, *request.folder, *request.entry));
            continue;
        }
        const TReadMade head =
            Made(headAt[k] == SIZE_MAX ? nullptr : &reads[headAt[k]], song.headRead, bytes.data() + song.headRoom);
        const TReadMade tail =
            Made(tailAt[k] == SIZE_MAX ? nullptr : &reads[tailAt[k]], song.tailRead, bytes.data() + song.tailRoom);
        probes.push_back(ProbeSong(
            request.type,
            [&](int64_t& size) {
                if (song.error)
                    std::rethrow_exception(song.error);
                size = song.size;
                return std::move(*song.file);
            },
            head, tail));
    }
}

} // namespace

std::vector<TSongProbe> ProbeBatch(std::span<const TProbeRequest> requests, TIoRing& ring, std::size_t mostOpen,
                                   bool& waited)
{
    waited = false;
    std::vector<TSongProbe> probes;
    probes.reserve(requests.size());
    const std::size_t round = mostOpen == 0 ? 1 : mostOpen;
    for (std::size_t from = 0; from < requests.size(); from += round)
        ProbeRound(requests.subspan(from, std::min(round, requests.size() - from)), ring, probes, waited);
    return probes;
}

} // namespace pellucon
