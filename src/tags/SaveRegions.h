#pragma once
// What a save changes in one song, as bytes: the file before it is
// head + middle + tail, the file after it newHead + middle + newTail, the
// middle (the audio) the same bytes in both. The head is the ID3v2 tag with
// its padding (empty when the save leaves that tag alone) or the VQF header;
// the tail is the ID3v1 tag (old: empty when the save appends one). A file too
// short for its head and tail to stay apart is one head, whole.

#include <cstdint>
#include <string>

namespace pellucon {

struct TSaveRegions {
    int64_t oldSize = 0;
    int64_t newSize = 0;
    std::string oldHead, newHead;
    std::string oldTail, newTail;

    int64_t MiddleLength() const
    {
        return oldSize - static_cast<int64_t>(oldHead.size()) - static_cast<int64_t>(oldTail.size());
    }
};

} // namespace pellucon
