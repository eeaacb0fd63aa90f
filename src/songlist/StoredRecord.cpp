#include "songlist/StoredRecord.h"

#include "formats/LittleEndian.h"
#include "platform/IoError.h"

#include <cstring>

namespace pellucon {

namespace {

// The order of the stored texts: the type (which the link files look for)
// and the sort's key first.
constexpr TSongField kStoredOrder[] = {
    TSongField::SongType, TSongField::Folder,   TSongField::Author, TSongField::Title,
    TSongField::FileName, TSongField::Stream,   TSongField::Album,  TSongField::Copyright,
    TSongField::Comment,  TSongField::TimeBps,
};
constexpr std::size_t kFieldCount = sizeof kStoredOrder / sizeof kStoredOrder[0];
static_assert(kFieldCount == std::tuple_size_v<decltype(TStoredTexts::texts)>, "every field is stored");

// The position of each field (by its enum value) in kStoredOrder.
constexpr auto kStoredPosition = [] {
    std::array<std::size_t, kFieldCount> position{};
    for (std::size_t k = 0; k < kFieldCount; ++k)
        position[static_cast<std::size_t>(kStoredOrder[k])] = k;
    return position;
}();

constexpr std::size_t kFlagsAt = 0;
constexpr std::size_t kSizeAt = 1;
constexpr std::size_t kTextsAt = 5;
constexpr unsigned char kLongLength = 255;

// The bits of the record's spare byte that say which paths are long: the
// record sets them itself from the texts.
unsigned char LongBits()
{
    return static_cast<unsigned char>(TSongRecord::LongFlag(TSongField::Folder) |
                                      TSongRecord::LongFlag(TSongField::FileName) |
                                      TSongRecord::LongFlag(TSongField::Stream));
}

std::size_t LengthBytes(std::size_t n) { return n < kLongLength ? 1 : 5; }

unsigned char* PutLength(std::size_t n, unsigned char* p)
{
    if (n < kLongLength) {
        *p++ = static_cast<unsigned char>(n);
        return p;
    }
    *p++ = kLongLength;
    PutLittleEndian(n, p, 4);
    return p + 4;
}

} // namespace

void EncodeSongRecord(const TSongRecord& record, std::string& out)
{
    // Sized first and filled in place: one growth of out, not one per piece.
    std::array<std::string_view, kFieldCount> texts;
    std::size_t size = kTextsAt;
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        texts[k] = record.WholeText(kStoredOrder[k]);
        size += LengthBytes(texts[k].size()) + texts[k].size();
    }
    const std::size_t at = out.size();
    out.resize(at + size);
    auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
    p[kFlagsAt] = static_cast<unsigned char>(record.bytes[TSongRecord::kLongFlagsOffset] & ~LongBits());
    std::memcpy(p + kSizeAt, record.bytes.data() + TSongRecord::kFileSizeOffset, 4);
    p += kTextsAt;
    for (const std::string_view text : texts) {
        p = PutLength(text.size(), p);
        if (!text.empty())
            std::memcpy(p, text.data(), text.size());
        p += text.size();
    }
}

void TStoredRecord::Need(const unsigned char* p, std::size_t n) const
{
    if (p > end_ || static_cast<std::size_t>(end_ - p) < n)
        throw EInOutError(kIoReadBeyondEnd, *where_);
}

std::string_view TStoredRecord::TakeText(const unsigned char*& p) const
{
    // p never passes end_: every step below is checked against what is left.
    const auto left = static_cast<std::size_t>(end_ - p);
    if (left == 0)
        Need(p, 1);
    std::size_t n = p[0];
    std::size_t head = 1;
    if (n == kLongLength) {
        Need(p, 5);
        n = static_cast<std::size_t>(LittleEndianAt(p + 1, 4));
        head = 5;
    }
    if (left - head < n)
        Need(p + head, n);
    const std::string_view text(reinterpret_cast<const char*>(p + head), n);
    p += head + n;
    return text;
}

std::string_view TStoredRecord::Text(TSongField field) const
{
    const unsigned char* p = bytes_ + kTextsAt;
    for (std::size_t k = kStoredPosition[static_cast<std::size_t>(field)]; k > 0; --k)
        TakeText(p);
    return TakeText(p);
}

int32_t TStoredRecord::FileSize() const
{
    Need(bytes_, kTextsAt);
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndianAt(bytes_ + kSizeAt, 4)));
}

TStoredTexts TStoredRecord::Texts() const
{
    TStoredTexts texts;
    texts.fileSize = FileSize();
    const unsigned char* p = bytes_ + kTextsAt;
    for (const TSongField field : kStoredOrder)
        texts.texts[static_cast<std::size_t>(field)] = TakeText(p);
    return texts;
}

void TStoredRecord::DecodeInto(TSongRecord& record) const
{
    const TStoredTexts texts = Texts();
    record.Clear();
    for (const TSongField field : kStoredOrder)
        record.SetText(field, texts.Text(field));
    unsigned char& flags = record.bytes[TSongRecord::kLongFlagsOffset];
    flags = static_cast<unsigned char>((flags & LongBits()) | (bytes_[kFlagsAt] & ~LongBits()));
    std::memcpy(record.bytes.data() + TSongRecord::kFileSizeOffset, bytes_ + kSizeAt, 4);
}

} // namespace pellucon
