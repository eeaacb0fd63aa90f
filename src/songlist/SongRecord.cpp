#include "songlist/SongRecord.h"

#include "formats/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace pellucon {

namespace {

struct FieldLayout {
    std::size_t offset;
    std::size_t capacity;
};

// Offsets and capacities of the short strings; each takes capacity + 1 bytes.
constexpr FieldLayout kLayout[] = {
    {0, 255},    // Folder
    {256, 255},  // Author
    {512, 255},  // Album
    {768, 255},  // Title
    {1024, 255}, // FileName
    {1280, 255}, // Stream
    {1536, 255}, // Copyright
    {1792, 255}, // Comment
    {2048, 3},   // SongType
    {2052, 18},  // TimeBps
};

const FieldLayout& Layout(TSongField field) { return kLayout[static_cast<int>(field)]; }

// The slot of a field kept whole; -1 for the others.
int LongSlot(TSongField field)
{
    switch (field) {
    case TSongField::Folder: return 0;
    case TSongField::FileName: return 1;
    case TSongField::Stream: return 2;
    default: return -1;
    }
}

} // namespace

std::size_t TSongRecord::Offset(TSongField field) { return Layout(field).offset; }
std::size_t TSongRecord::Capacity(TSongField field) { return Layout(field).capacity; }

std::string_view TSongRecord::Text(TSongField field) const
{
    const FieldLayout& f = Layout(field);
    // A count byte above the capacity (a damaged record) reads as the capacity.
    const std::size_t count = std::min<std::size_t>(bytes[f.offset], f.capacity);
    return {reinterpret_cast<const char*>(bytes.data() + f.offset + 1), count};
}

bool TSongRecord::KeptWhole(TSongField field) { return LongSlot(field) >= 0; }

unsigned TSongRecord::LongFlag(TSongField field)
{
    const int slot = LongSlot(field);
    return slot >= 0 ? 1u << slot : 0u;
}

void TSongRecord::SetText(TSongField field, std::string_view text)
{
    const FieldLayout& f = Layout(field);
    if (const int slot = LongSlot(field); slot >= 0) {
        const auto bit = static_cast<unsigned char>(LongFlag(field));
        std::string& whole = long_[static_cast<std::size_t>(slot)];
        if (text.size() > f.capacity) {
            const std::string_view start = CutUtf8(text, kLongStart);
            bytes[f.offset] = static_cast<unsigned char>(start.size());
            std::memcpy(bytes.data() + f.offset + 1, start.data(), start.size());
            bytes[kLongFlagsOffset] |= bit;
            whole.assign(text);
            return;
        }
        bytes[kLongFlagsOffset] &= static_cast<unsigned char>(~bit);
        whole.clear();
    }
    const std::string_view cut = CutUtf8(text, f.capacity);
    bytes[f.offset] = static_cast<unsigned char>(cut.size());
    if (!cut.empty())  // an empty view may have no bytes at all
        std::memcpy(bytes.data() + f.offset + 1, cut.data(), cut.size());
}

bool TSongRecord::IsLong(TSongField field) const
{
    return (bytes[kLongFlagsOffset] & LongFlag(field)) != 0;
}

std::string_view TSongRecord::WholeText(TSongField field) const
{
    if (!IsLong(field))
        return Text(field);
    const std::string& whole = long_[static_cast<std::size_t>(LongSlot(field))];
    return whole.empty() ? Text(field) : std::string_view(whole);
}

void TSongRecord::Clear()
{
    bytes.fill(0);
    for (std::string& whole : long_)
        whole.clear();
}

int32_t TSongRecord::FileSize() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndianAt(bytes.data() + kFileSizeOffset, 4)));
}

void TSongRecord::SetFileSize(int64_t size)
{
    PutLittleEndian(static_cast<uint64_t>(std::clamp<int64_t>(size, 0, kMaxFileSize)), bytes.data() + kFileSizeOffset, 4);
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // A character is cut when a lead byte within the last three bytes before
    // the cut begins a sequence longer than what is left of it: cut before
    // that lead byte. Bytes that are no UTF-8 (a file name in another code
    // page) have no such lead byte and are cut at maxBytes.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const auto byte = static_cast<unsigned char>(text[maxBytes - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: its lead byte lies further back
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (length > back)
                return text.substr(0, maxBytes - back);
        }
        break;
    }
    return text.substr(0, maxBytes);
}

} // namespace pellucon
