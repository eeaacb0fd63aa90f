#pragma once
// The bytes of one file as a format reader sees them. Reads are answered from
// blocks read earlier (the head of the file, its tail) where those cover
// them, and from the open file otherwise. A reader written against this class
// gives the same answers, and raises the same errors, whether it reads the
// file piece by piece or a probe has read the file's head in one go.

#include "platform/File.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pellucon {

class TFileBytes {
public:
    // Every read goes to file, exactly as asked; size() is the file's own.
    explicit TFileBytes(const File& file);
    // The file of the given length (its listed size). A read that no block
    // covers reads at least missRead bytes there and keeps them as a block,
    // so that readers that look at neighbouring offsets cost one read.
    TFileBytes(const File& file, int64_t length, std::size_t missRead);

    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    // Reads up to n bytes at offset into a block of its own; answers the
    // bytes read (fewer than n at the end of the file, or of its length).
    std::size_t ReadBlock(int64_t offset, std::size_t n) const;
    // The bytes ReadBlock(offset, n) asks the file for: n, cut at the
    // file's length when offset lies inside it.
    static std::size_t BlockRead(int64_t length, int64_t offset, std::size_t n);
    // Keeps as a block what a read of BlockRead(size(), offset, n) bytes at
    // offset made elsewhere gave: got bytes at bytes. Afterwards everything
    // is as if ReadBlock(offset, n) had read them (a read counted too).
    void TakeBlock(int64_t offset, std::size_t n, const void* bytes, std::size_t got) const;
    // Whether blocks read earlier answer n bytes at offset without a read.
    bool Holds(int64_t offset, std::size_t n) const { return Covering(offset, n) != nullptr; }

    // Exactly n bytes at offset; fewer available, or a negative offset, is
    // error 100 ("Read beyond end of file").
    void readAt(int64_t offset, void* buffer, std::size_t n) const;
    // Up to n bytes at offset; fewer only at the end of the file.
    std::size_t readSomeAt(int64_t offset, void* buffer, std::size_t n) const;

    int64_t size() const;
    const std::string& path() const noexcept { return file_.path(); }
    // Reads made of the file itself, blocks included.
    int fileReads() const noexcept { return fileReads_; }

private:
    struct Block {
        int64_t offset;
        const unsigned char* bytes;
        std::size_t size;
        bool reachesEnd;  // read short: the file ends where the block ends
    };
    // A probe reads a head, a tail and perhaps a block behind an ID3v2 tag:
    // those fit in the object itself, and a file is probed without a heap
    // allocation. Past kMaxBlocks a new block takes the last one's place.
    static constexpr std::size_t kInlineBytes = 2048;
    static constexpr std::size_t kMaxBlocks = 6;

    // The block that answers n bytes at offset: it holds them all, or it
    // holds what the file has there up to its end.
    const Block* Covering(int64_t offset, std::size_t n) const;
    const Block& AddBlock(int64_t offset, std::size_t n) const;
    const Block& KeepBlock(int64_t offset, const unsigned char* room, std::size_t want, std::size_t got) const;
    // Room for n bytes of a new block.
    unsigned char* Room(std::size_t n) const;
    std::size_t FetchSome(int64_t offset, void* buffer, std::size_t n) const;

    const File& file_;
    mutable int64_t size_;
    std::size_t missRead_ = 0;
    mutable std::array<Block, kMaxBlocks> blocks_;
    mutable std::size_t blockCount_ = 0;
    mutable std::array<unsigned char, kInlineBytes> inline_;
    mutable std::size_t inlineUsed_ = 0;
    mutable std::vector<std::unique_ptr<unsigned char[]>> large_;  // blocks that do not fit inline
    mutable int fileReads_ = 0;
};

} // namespace pellucon
