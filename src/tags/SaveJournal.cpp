/*
 * Writes, reads and removes the record that lets a tag save be undone. JournalEntryOf turns a
 * save's regions into an entry; TSaveJournalWriter takes entries through Add and must end with
 * Commit, which adds the count and the checksum. Put carries a running hash over what it writes,
 * and ReadSaveJournal compares that hash before it parses a single field. Add and ReadEntry must
 * keep the same field order and widths, and a change to either calls for a new kVersion.
 */
#include "tags/SaveJournal.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/Paths.h"
#include "platform/StateFolder.h"

#include <cerrno>
#include <unistd.h>

namespace pellucon {

namespace {

constexpr std::string_view kMagic = "PLCNUNDO";
constexpr uint32_t kVersion = 1;
constexpr char kEntryMark = 'F';
constexpr char kEndMark = 'E';
// The end mark, the count and the checksum.
constexpr std::size_t kEndLength = 1 + 4 + 8;

// Lowest byte first: 0x0102 at width 4 becomes 02 01 00 00. A value too large for width loses its
// high bytes; width is at most 8.
void AppendLE(std::string& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendBytes(std::string& out, std::string_view bytes, int lengthWidth)
{
    AppendLE(out, bytes.size(), lengthWidth);
    out.append(bytes);
}

// A type other than MP3 or VQF becomes 0, which ReadEntry refuses as damage.
uint8_t TypeByte(TSongFileType type)
{
    return type == TSongFileType::MP3 ? 1 : type == TSongFileType::VQF ? 2 : 0;
}

[[noreturn]] void Damaged(const std::string& path, const std::string& why)
{
    throw EInOutError(kIoReadBeyondEnd, "The undo record of the last save is damaged (" + why + "); nothing was undone",
                      path);
}

// Reads the journal's fields in order; a field that runs past the end, or
// past what the entries may hold, refuses the whole journal.
class TJournalReader {
public:
    TJournalReader(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

    bool AtEnd() const { return pos_ == bytes_.size(); }
    uint64_t Number(int width)
    {
        Need(static_cast<uint64_t>(width));
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= uint64_t{static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)])} << (8 * i);
        pos_ += static_cast<std::size_t>(width);
        return value;
    }
    std::string Bytes(int lengthWidth)
    {
        const uint64_t length = Number(lengthWidth);
        Need(length);
        std::string out(bytes_.substr(pos_, static_cast<std::size_t>(length)));
        pos_ += static_cast<std::size_t>(length);
        return out;
    }
    // The upper half of the unsigned range is refused, so the result is not negative and the size
    // arithmetic in ReadEntry can rely on that.
    int64_t Size()
    {
        const uint64_t value = Number(8);
        if (value > static_cast<uint64_t>(INT64_MAX))
            Damaged(path_, "a size out of range");
        return static_cast<int64_t>(value);
    }

private:
    void Need(uint64_t n) const
    {
        // pos_ does not pass the end, so the subtraction cannot wrap. Testing pos_ + n instead
        // could overflow on a huge damaged length and let it through.
        if (n > bytes_.size() - pos_)
            Damaged(path_, "it ends too early");
    }

    std::string_view bytes_;
    // A reference, like the view above it: the path and the bytes must outlive the reader.
    const std::string& path_;
    std::size_t pos_ = 0;
};

TJournalEntry ReadEntry(TJournalReader& in, const std::string& path)
{
    TJournalEntry entry;
    entry.oldPath = in.Bytes(4);
    entry.newPath = in.Bytes(4);
    const uint64_t type = in.Number(1);
    if (type == 1)
        entry.type = TSongFileType::MP3;
    else if (type == 2)
        entry.type = TSongFileType::VQF;
    else
        Damaged(path, "a file of no known type");
    entry.oldSize = in.Size();
    entry.newSize = in.Size();
    entry.oldHead = in.Bytes(8);
    entry.newHead = {in.Number(8), in.Number(8)};
    entry.oldTail = in.Bytes(8);
    entry.newTail = {in.Number(8), in.Number(8)};
    const bool namesOk = !entry.oldPath.empty() && !entry.newPath.empty() &&
                         entry.oldPath.find('\0') == std::string::npos && entry.newPath.find('\0') == std::string::npos;
    if (!namesOk)
        Damaged(path, "a file without a usable name");
    // The middle is the same length before and after the save.
    const int64_t middle = entry.MiddleLength();
    // Each test guards the subtraction in the next, so the unsigned numbers cannot wrap. Example:
    // an old size of 1000 with a head of 100 and a tail of 128 leaves a middle of 772; with a new
    // head of 200 and the same tail length, only a new size of 1100 passes.
    const bool sizesOk = middle >= 0 && entry.newHead.length <= static_cast<uint64_t>(entry.newSize) &&
                         entry.newTail.length <= static_cast<uint64_t>(entry.newSize) - entry.newHead.length &&
                         static_cast<uint64_t>(entry.newSize) - entry.newHead.length - entry.newTail.length ==
                             static_cast<uint64_t>(middle);
    if (!sizesOk)
        Damaged(path, "sizes that do not add up");
    return entry;
}

} // namespace

TWrittenBytes TWrittenBytes::Of(std::string_view bytes) { return {bytes.size(), Fnv1a64(bytes)}; }

uint64_t Fnv1a64(std::string_view bytes, uint64_t hash)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        // The product wraps modulo 2^64, as FNV-1a wants.
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

TJournalEntry JournalEntryOf(const std::string& oldPath, const std::string& newPath, TSongFileType type,
                             const TSaveRegions& regions)
{
    // The old regions are kept whole because an undo puts them back; of the new ones, length and
    // hash are enough to recognise them.
    TJournalEntry entry;
    entry.oldPath = oldPath;
    entry.newPath = newPath.empty() ? oldPath : newPath;
    entry.type = type;
    entry.oldSize = regions.oldSize;
    entry.newSize = regions.newSize;
    entry.oldHead = regions.oldHead;
    entry.newHead = TWrittenBytes::Of(regions.newHead);
    entry.oldTail = regions.oldTail;
    entry.newTail = TWrittenBytes::Of(regions.newTail);
    return entry;
}

std::string DefaultSaveJournalPath() { return StateFolder() + "/last-save.undo"; }

namespace {

SafeWriteOptions PrivateFile(SafeWriteOptions options)
{
    // Replaces whatever mode the caller's options held.
    options.newFileMode = 0600;
    return options;
}

// Returns path so that the folder can be made inside the initializer list, before writer_ is
// constructed.
const std::string& MadeFolderFor(const std::string& path)
{
    MakePrivateFolders(FolderOf(path));
    return path;
}

} // namespace

TSaveJournalWriter::TSaveJournalWriter(const std::string& path, SafeWriteOptions options)
    : writer_(MadeFolderFor(path), PrivateFile(std::move(options))), hash_(Fnv1a64({}))
{
    std::string head(kMagic);
    AppendLE(head, kVersion, 4);
    Put(head);
}

void TSaveJournalWriter::Put(std::string_view bytes)
{
    // Hashing piece by piece gives the same result as hashing the whole at once, so Add may split
    // an entry anywhere.
    hash_ = Fnv1a64(bytes, hash_);
    writer_.Write(bytes);
}

void TSaveJournalWriter::Add(const TJournalEntry& entry)
{
    std::string out(1, kEntryMark);
    AppendBytes(out, entry.oldPath, 4);
    AppendBytes(out, entry.newPath, 4);
    AppendLE(out, TypeByte(entry.type), 1);
    AppendLE(out, static_cast<uint64_t>(entry.oldSize), 8);
    AppendLE(out, static_cast<uint64_t>(entry.newSize), 8);
    // This length and the bare bytes after it form the same layout as AppendBytes with a width of
    // 8.
    AppendLE(out, entry.oldHead.size(), 8);
    Put(out);
    Put(entry.oldHead);  // may be large (a cover picture): not copied again
    out.clear();
    AppendLE(out, entry.newHead.length, 8);
    AppendLE(out, entry.newHead.hash, 8);
    AppendBytes(out, entry.oldTail, 8);
    AppendLE(out, entry.newTail.length, 8);
    AppendLE(out, entry.newTail.hash, 8);
    Put(out);
    ++count_;
}

void TSaveJournalWriter::Commit()
{
    std::string end(1, kEndMark);
    AppendLE(end, count_, 4);
    Put(end);
    end.clear();
    // Taken after the mark and the count went through Put, so the checksum covers them too. It is
    // written directly, as it is no part of what it sums up; the reader likewise leaves out the
    // last 8 bytes.
    AppendLE(end, hash_, 8);
    writer_.Write(end);
    writer_.Commit();
}

std::optional<std::vector<TJournalEntry>> ReadSaveJournal(const std::string& path)
{
    File file;
    try {
        file = File::OpenRead(path);
    } catch (const EInOutError& error) {
        // Only a missing file means there is nothing to undo. Any other failure to open goes on to
        // the caller.
        if (error.code() == kIoFileNotFound)
            return std::nullopt;
        throw;
    }
    const int64_t size = file.size();
    // Where size_t has 32 bits, this keeps the cast below from dropping high bits.
    if (size > static_cast<int64_t>(SIZE_MAX / 2))
        Damaged(path, "too long");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.readAt(0, bytes.data(), bytes.size());

    const std::size_t head = kMagic.size() + 4;
    // The shortest journal holds no entries and has 8 + 4 + 13 = 25 bytes. Checking this first
    // keeps the substr calls below within the text.
    if (bytes.size() < head + kEndLength || std::string_view(bytes).substr(0, kMagic.size()) != kMagic)
        Damaged(path, "not an undo record");
    const std::string_view signedPart = std::string_view(bytes).substr(0, bytes.size() - 8);
    TJournalReader trailer(std::string_view(bytes).substr(bytes.size() - 8), path);
    if (trailer.Number(8) != Fnv1a64(signedPart))
        Damaged(path, "its checksum does not match");
    TJournalReader in(signedPart.substr(kMagic.size()), path);
    if (in.Number(4) != kVersion)
        Damaged(path, "a version this program does not know");

    std::vector<TJournalEntry> entries;
    // Each turn consumes at least the mark or raises, so a damaged file cannot keep the loop
    // going.
    for (;;) {
        const uint64_t mark = in.Number(1);
        if (mark == static_cast<unsigned char>(kEntryMark)) {
            entries.push_back(ReadEntry(in, path));
            continue;
        }
        if (mark != static_cast<unsigned char>(kEndMark))
            Damaged(path, "an unknown mark");
        // The checksum is already left out of signedPart, so the count must be its very last
        // field.
        if (in.Number(4) != entries.size() || !in.AtEnd())
            Damaged(path, "the count of files does not match");
        return entries;
    }
}

void SpendSaveJournal(const std::string& path)
{
    // A journal that is already gone counts as spent, so a repeated call succeeds.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        ThrowIoErrno(errno, path);
    SyncFolder(FolderOf(path));
}

} // namespace pellucon
