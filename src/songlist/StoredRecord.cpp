#include "songlist/StoredRecord.h"

#include "formats/LittleEndian.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cstring>

namespace pellucon {

namespace {

// The order of the stored texts: the type (which the link files look for)
// and the sort's key first. The file name follows the folder, so that a
// file name that begins with its folder (every song's does) stores only
// what follows it, right behind the folder's bytes; a stream that is the
// file name (every MP3's is) is not stored again.
constexpr TSongField kStoredOrder[] = {
    TSongField::SongType, TSongField::Folder, TSongField::FileName, TSongField::Author,  TSongField::Title,
    TSongField::Stream,   TSongField::Album,  TSongField::Copyright, TSongField::Comment, TSongField::TimeBps,
};
constexpr std::size_t kFieldCount = sizeof kStoredOrder / sizeof kStoredOrder[0];
static_assert(kFieldCount == std::tuple_size_v<decltype(TStoredTexts::texts)>, "every field is stored");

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

// The stored flags byte keeps the record's spare bits but those of its long
// paths (the record sets them itself); two of those places say how the
// paths are stored.
const auto kNameInFolder = static_cast<unsigned char>(TSongRecord::LongFlag(TSongField::FileName));
const auto kStreamIsName = static_cast<unsigned char>(TSongRecord::LongFlag(TSongField::Stream));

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

namespace {

// The stored form of a record's spare bits, whole texts (by TSongField) and
// stored file size (4 bytes, little-endian).
void EncodeStored(unsigned char spare, const std::array<std::string_view, kFieldCount>& byField,
                  const unsigned char* sizeBytes, std::string& out)
{
    const std::string_view folder = byField[static_cast<std::size_t>(TSongField::Folder)];
    const std::string_view name = byField[static_cast<std::size_t>(TSongField::FileName)];
    unsigned char flags = static_cast<unsigned char>(spare & ~LongBits());
    if (name.starts_with(folder))
        flags |= kNameInFolder;
    if (byField[static_cast<std::size_t>(TSongField::Stream)] == name)
        flags |= kStreamIsName;

    // What is stored of each text: the file name's part behind the folder,
    // no stream that is the file name.
    std::array<std::string_view, kFieldCount> texts;
    for (std::size_t k = 0; k < kFieldCount; ++k)
        texts[k] = byField[static_cast<std::size_t>(kStoredOrder[k])];
    texts[2] = (flags & kNameInFolder) ? name.substr(folder.size()) : name;
    const bool streamStored = (flags & kStreamIsName) == 0;

    // Sized first and filled in place: one growth of out, not one per piece.
    std::size_t size = kTextsAt;
    for (std::size_t k = 0; k < kFieldCount; ++k)
        if (k != 5 || streamStored)
            size += LengthBytes(texts[k].size()) + texts[k].size();
    const std::size_t at = out.size();
    out.resize(at + size);
    auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
    p[kFlagsAt] = flags;
    std::memcpy(p + kSizeAt, sizeBytes, 4);
    p += kTextsAt;
    const auto put = [&p](std::string_view text) {
        if (!text.empty())
            std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    p = PutLength(texts[0].size(), p);
    put(texts[0]);
    // The folder's length and the file name's, then their bytes together.
    p = PutLength(texts[1].size(), p);
    p = PutLength(texts[2].size(), p);
    put(texts[1]);
    put(texts[2]);
    for (std::size_t k = 3; k < kFieldCount; ++k) {
        if (k == 5 && !streamStored)
            continue;
        p = PutLength(texts[k].size(), p);
        put(texts[k]);
    }
}

} // namespace

void EncodeSongRecord(const TSongRecord& record, std::string& out)
{
    std::array<std::string_view, kFieldCount> byField;
    for (std::size_t k = 0; k < kFieldCount; ++k)
        byField[k] = record.WholeText(static_cast<TSongField>(k));
    EncodeStored(record.bytes[TSongRecord::kLongFlagsOffset], byField,
                 record.bytes.data() + TSongRecord::kFileSizeOffset, out);
}

void EncodeSongTexts(const TSongTextViews& song, std::string& out)
{
    // The record keeps paths whole and cuts the other texts to their field.
    std::array<std::string_view, kFieldCount> byField;
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        const auto field = static_cast<TSongField>(k);
        byField[k] = TSongRecord::KeptWhole(field) ? song.texts[k] : CutUtf8(song.texts[k], TSongRecord::Capacity(field));
    }
    unsigned char size[4];
    PutLittleEndian(static_cast<uint64_t>(std::clamp<int64_t>(song.fileSize, 0, TSongRecord::kMaxFileSize)), size, 4);
    EncodeStored(0, byField, size, out);
}

void TStoredRecord::Need(const unsigned char* p, std::size_t n) const
{
    if (p > end_ || static_cast<std::size_t>(end_ - p) < n)
        throw EInOutError(kIoReadBeyondEnd, *where_);
}

std::size_t TStoredRecord::TakeLength(const unsigned char*& p) const
{
    // p never passes end_: every step below is checked against what is left.
    Need(p, 1);
    std::size_t n = p[0];
    if (n == kLongLength) {
        Need(p, 5);
        n = static_cast<std::size_t>(LittleEndianAt(p + 1, 4));
        p += 5;
        return n;
    }
    p += 1;
    return n;
}

std::string_view TStoredRecord::TakeBytes(const unsigned char*& p, std::size_t n) const
{
    Need(p, n);
    const std::string_view text(reinterpret_cast<const char*>(p), n);
    p += n;
    return text;
}

std::string_view TStoredRecord::TakeText(const unsigned char*& p) const
{
    const std::size_t n = TakeLength(p);
    return TakeBytes(p, n);
}

template <class Take>
void TStoredRecord::Walk(Take&& take) const
{
    Need(bytes_, kTextsAt);
    const unsigned char flags = bytes_[kFlagsAt];
    const unsigned char* p = bytes_ + kTextsAt;
    if (!take(TSongField::SongType, TakeText(p)))
        return;
    const std::size_t folderLength = TakeLength(p);
    const std::size_t nameLength = TakeLength(p);
    const unsigned char* const folderAt = p;
    const std::string_view folder = TakeBytes(p, folderLength);
    TakeBytes(p, nameLength);
    const std::string_view name =
        (flags & kNameInFolder) ? std::string_view(reinterpret_cast<const char*>(folderAt), folderLength + nameLength)
                                : std::string_view(reinterpret_cast<const char*>(folderAt + folderLength), nameLength);
    if (!take(TSongField::Folder, folder) || !take(TSongField::FileName, name))
        return;
    if (!take(TSongField::Author, TakeText(p)) || !take(TSongField::Title, TakeText(p)))
        return;
    if (!take(TSongField::Stream, (flags & kStreamIsName) ? name : TakeText(p)))
        return;
    for (const TSongField field : {TSongField::Album, TSongField::Copyright, TSongField::Comment, TSongField::TimeBps})
        if (!take(field, TakeText(p)))
            return;
}

std::string_view TStoredRecord::Text(TSongField field) const
{
    std::string_view found;
    Walk([&](TSongField at, std::string_view text) {
        if (at != field)
            return true;
        found = text;
        return false;
    });
    return found;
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
    Walk([&](TSongField field, std::string_view text) {
        texts.texts[static_cast<std::size_t>(field)] = text;
        return true;
    });
    return texts;
}

void TStoredRecord::DecodeInto(TSongRecord& record) const
{
    const TStoredTexts texts = Texts();
    record.Clear();
    for (const TSongField field : kStoredOrder)
        record.SetText(field, texts.Text(field));
    unsigned char& flags = record.bytes[TSongRecord::kLongFlagsOffset];
    // The stored flags' places of the long paths say how the paths are
    // stored; the record's own long bits were set by SetText.
    flags = static_cast<unsigned char>((flags & LongBits()) | (bytes_[kFlagsAt] & ~LongBits()));
    std::memcpy(record.bytes.data() + TSongRecord::kFileSizeOffset, bytes_ + kSizeAt, 4);
}

} // namespace pellucon
