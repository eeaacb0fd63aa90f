/*
 * Serves reads of a file from blocks of bytes held in memory and goes to the file for what they
 * lack. ReadBlock and TakeBlock fill blocks ahead of need, while readAt and readSomeAt both pass
 * through FetchSome, which wants a single block to cover the whole request. The const methods
 * still change blocks, size and counters, so threads sharing one object need their own locking.
 */
#include "platform/FileBytes.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cstring>

namespace pellucon {

// A size of -1 means not yet known; size() asks the file once and keeps the answer. The File is
// held by reference and must outlive this object.
TFileBytes::TFileBytes(const File& file) : file_(file), size_(-1) {}

TFileBytes::TFileBytes(const File& file, int64_t length, std::size_t missRead)
    : file_(file), size_(length), missRead_(missRead)
{
}

int64_t TFileBytes::size() const
{
    if (size_ < 0)
        size_ = file_.size();
    return size_;
}

std::size_t TFileBytes::ReadBlock(int64_t offset, std::size_t n) const { return AddBlock(offset, n).size; }

unsigned char* TFileBytes::Room(std::size_t n) const
{
    if (n <= kInlineBytes - inlineUsed_) {
        unsigned char* room = inline_.data() + inlineUsed_;
        inlineUsed_ += n;
        return room;
    }
    // Blocks keep raw pointers into this memory. A growing list moves only the owning pointers, so
    // the bytes stay where they are.
    large_.push_back(std::make_unique_for_overwrite<unsigned char[]>(n));
    return large_.back().get();
}

std::size_t TFileBytes::BlockRead(int64_t length, int64_t offset, std::size_t n)
{
    // No more than the file's length asks for: a read that stops short of
    // what was asked would cost a second read to learn the end is there.
    if (length >= 0 && offset >= 0 && offset < length)
        return static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(n), length - offset));
    return n;
}

const TFileBytes::Block& TFileBytes::AddBlock(int64_t offset, std::size_t n) const
{
    const std::size_t want = BlockRead(size_, offset, n);
    unsigned char* room = Room(want);
    const std::size_t got = file_.readSomeAt(offset, room, want);
    return KeepBlock(offset, room, want, got);
}

void TFileBytes::TakeBlock(int64_t offset, std::size_t n, const void* bytes, std::size_t got) const
{
    const std::size_t want = BlockRead(size_, offset, n);
    unsigned char* room = Room(want);
    // Bytes beyond the clipped size are dropped; fewer than it mark the block as reaching the end.
    const std::size_t kept = std::min(got, want);
    if (kept != 0)
        std::memcpy(room, bytes, kept);
    KeepBlock(offset, room, want, kept);
}

const TFileBytes::Block& TFileBytes::KeepBlock(int64_t offset, const unsigned char* room, std::size_t want,
                                               std::size_t got) const
{
    ++fileReads_;
    // Whether the file ends here is known only when it gave less than asked.
    Block& block = blockCount_ < kMaxBlocks ? blocks_[blockCount_++] : blocks_[kMaxBlocks - 1];
    block = Block{offset, room, got, got < want};
    return block;
}

const TFileBytes::Block* TFileBytes::Covering(int64_t offset, std::size_t n) const
{
    for (std::size_t k = 0; k < blockCount_; ++k) {
        const Block& block = blocks_[k];
        const int64_t end = block.offset + static_cast<int64_t>(block.size);
        // An offset equal to the end is let through, so a block that reaches the file's end can
        // answer 0 bytes there.
        if (offset < block.offset || offset > end)
            continue;
        // For a block of bytes 200 to 299, a request for 40 at 280 is covered only if the file
        // ends at 300, and then yields 20.
        if (offset + static_cast<int64_t>(n) <= end || block.reachesEnd)
            return &block;
    }
    return nullptr;
}

std::size_t TFileBytes::FetchSome(int64_t offset, void* buffer, std::size_t n) const
{
    if (offset < 0)
        throw EInOutError(kIoReadBeyondEnd, file_.path());
    if (const Block* block = Covering(offset, n)) {
        const auto from = static_cast<std::size_t>(offset - block->offset);
        const std::size_t got = std::min(n, block->size - from);
        if (got != 0)
            std::memcpy(buffer, block->bytes + from, got);
        return got;
    }
    // Large requests go straight to the caller's buffer and are not kept. A smaller one loads
    // missRead_ bytes from its offset, so that reads just after it can come from memory.
    if (missRead_ == 0 || n >= missRead_) {
        ++fileReads_;
        return file_.readSomeAt(offset, buffer, n);
    }
    const Block& block = AddBlock(offset, missRead_);
    const std::size_t used = std::min(n, block.size);
    if (used != 0)
        std::memcpy(buffer, block.bytes, used);
    return used;
}

void TFileBytes::readAt(int64_t offset, void* buffer, std::size_t n) const
{
    if (FetchSome(offset, buffer, n) != n)
        throw EInOutError(kIoReadBeyondEnd, file_.path());
}

std::size_t TFileBytes::readSomeAt(int64_t offset, void* buffer, std::size_t n) const
{
    return FetchSome(offset, buffer, n);
}

} // namespace pellucon
