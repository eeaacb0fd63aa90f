#include "FuzzFile.h"
#include "formats/Id3v2.h"
#include "formats/SongTexts.h"
#include "platform/FileBytes.h"
#include "platform/IoError.h"
#include "text/Utf8.h"

#include <cstdio>
#include <string_view>

using namespace pellucon;

namespace {

// Unicode texts are well-formed UTF-8 without a NUL; 8-bit texts hold no NUL.
void CheckText(const std::optional<TId3v2Text>& text, std::size_t size)
{
    if (!text)
        return;
    fuzz::Require(!text->bytes.empty());
    fuzz::Require(text->bytes.find('\0') == std::string::npos);
    if (text->unicode)
        fuzz::Require(IsValidUtf8(text->bytes));
    // A genre name may be longer than its number; nothing else grows past
    // its frame (UTF-16 to UTF-8 at most 3 bytes for 2).
    fuzz::Require(text->bytes.size() <= 2 * size + 32);
}

void CheckTexts(const TId3v2Texts& t, std::size_t size)
{
    for (const auto* text : {&t.title, &t.artist, &t.album, &t.comment, &t.year, &t.genre, &t.track})
        CheckText(*text, size);
    if (t.year)
        fuzz::Require(t.year->bytes.size() <= 4 || !t.year->unicode || IsValidUtf8(t.year->bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<TId3v2Tag> tag = ParseId3v2Tag(bytes);
    fuzz::Require(tag.has_value() == (size >= 10 && bytes.substr(0, 3) == "ID3" && ParseId3v2Header(data, size)));
    if (tag) {
        // Every frame lies inside the tag, in order.
        std::size_t end = kId3v2HeaderSize;
        for (const TId3v2Frame& frame : tag->frames) {
            fuzz::Require(frame.offset >= end);
            fuzz::Require(frame.raw.size() == Id3v2FrameHeaderSize(tag->header.major) + frame.bodySize);
            end = frame.offset + frame.raw.size();
        }
        CheckTexts(Id3v2TextsOf(*tag), size);
    }

    // The reader over the file gives what the walk in memory gives, with or
    // without the blocks of a probe.
    File file = fuzz::FileWith(data, size);
    try {
        TFileBytes plain(file);
        const TId3v2Texts fromFile = ReadId3v2Texts(plain, static_cast<int64_t>(size));
        fuzz::Require(fromFile.found == tag.has_value());
        CheckTexts(fromFile, size);
        TFileBytes blocks(file, static_cast<int64_t>(size), 512);
        blocks.ReadBlock(0, 128);
        const TId3v2Texts fromBlocks = ReadId3v2Texts(blocks, static_cast<int64_t>(size));
        fuzz::Require(fromBlocks.found == fromFile.found);
        fuzz::Require((fromBlocks.title ? fromBlocks.title->bytes : "") == (fromFile.title ? fromFile.title->bytes : ""));
        // A listed size past the file's end reads no more.
        TFileBytes longer(file, static_cast<int64_t>(size) + 100000, 512);
        CheckTexts(ReadId3v2Texts(longer, static_cast<int64_t>(size) + 100000), size);
    } catch (const EInOutError& e) {
        std::fprintf(stderr, "EInOutError %d %s\n", e.code(), e.what());
        __builtin_trap();  // every read is checked against the size first
    }
    return 0;
}
