#include "songlist/ListFile.h"

#include "platform/File.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace pellucon {

namespace {

// Appended records are collected and written in blocks of this many (about
// 1 MB), so a walk of 100,000 songs makes some 200 writes, not 100,000.
constexpr std::size_t kAppendBlockRecords = 512;

std::string TemporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A private temporary file (mkstemp: mode 0600, never an existing file)
// whose name goes at once: the open file stays usable, and nothing remains on
// disk whichever way the run ends.
File CreatePrivateFile(const char* pattern)
{
    std::string name = TemporaryFolder() + "/" + pattern;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, name);
    name = buffer.data();
    File file = File::Adopt(fd, name);
    if (::unlink(name.c_str()) != 0)
        ThrowIoErrno(errno, name);
    return file;
}

// A second private file like the list file itself, for texts of any length:
// each a 32-bit little-endian length and the bytes, at the place Append
// answers. Read through a mapping, as the records are.
class TOverflowArea {
public:
    TOverflowArea() = default;
    TOverflowArea(const TOverflowArea&) = delete;
    TOverflowArea& operator=(const TOverflowArea&) = delete;
    ~TOverflowArea() { Unmap(); }

    uint64_t Append(std::string_view text)
    {
        if (!file_.isOpen())
            file_ = CreatePrivateFile("pellucon-long-XXXXXX");
        const uint64_t place = static_cast<uint64_t>(written_) + pending_.size();
        const auto n = static_cast<uint32_t>(text.size());
        for (int k = 0; k < 4; ++k)
            pending_.push_back(static_cast<char>(n >> (8 * k)));
        pending_.append(text);
        if (pending_.size() >= kAppendBlockRecords * kSongRecordSize)
            WritePending();
        return place;
    }

    std::string_view At(uint64_t place)
    {
        if (!pending_.empty())
            WritePending();
        if (mapped_ != static_cast<std::size_t>(written_)) {
            Unmap();
            void* p = ::mmap(nullptr, static_cast<std::size_t>(written_), PROT_READ, MAP_SHARED, file_.fd(), 0);
            if (p == MAP_FAILED)
                ThrowIoErrno(errno, file_.path());
            map_ = static_cast<const unsigned char*>(p);
            mapped_ = static_cast<std::size_t>(written_);
        }
        // A place or length outside the area comes from a damaged record.
        if (place > mapped_ || mapped_ - place < 4)
            throw EInOutError(kIoReadBeyondEnd, file_.path());
        const unsigned char* p = map_ + place;
        const std::size_t n = std::size_t{p[0]} | (std::size_t{p[1]} << 8) | (std::size_t{p[2]} << 16) |
                              (std::size_t{p[3]} << 24);
        if (mapped_ - place - 4 < n)
            throw EInOutError(kIoReadBeyondEnd, file_.path());
        return {reinterpret_cast<const char*>(p + 4), n};
    }

private:
    void WritePending()
    {
        file_.writeAt(written_, pending_.data(), pending_.size());
        written_ += static_cast<int64_t>(pending_.size());
        pending_.clear();
    }

    void Unmap() noexcept
    {
        if (map_)
            ::munmap(const_cast<unsigned char*>(map_), mapped_);
        map_ = nullptr;
        mapped_ = 0;
    }

    File file_;
    int64_t written_ = 0;
    std::string pending_;
    const unsigned char* map_ = nullptr;
    std::size_t mapped_ = 0;
};

constexpr TSongField kKeptWhole[] = {TSongField::Folder, TSongField::FileName, TSongField::Stream};

void PutPlace(unsigned char* recordBytes, TSongField field, uint64_t place)
{
    unsigned char* p = recordBytes + TSongRecord::Offset(field) + 1 + TSongRecord::kLongStart;
    for (int k = 0; k < 8; ++k, place >>= 8)
        p[k] = static_cast<unsigned char>(place);
}

uint64_t PlaceAt(const unsigned char* recordBytes, TSongField field)
{
    const unsigned char* p = recordBytes + TSongRecord::Offset(field) + 1 + TSongRecord::kLongStart;
    uint64_t place = 0;
    for (int k = 8; k-- > 0;)
        place = (place << 8) | p[k];
    return place;
}

bool IsLongAt(const unsigned char* recordBytes, TSongField field)
{
    return (recordBytes[TSongRecord::kLongFlagsOffset] & TSongRecord::LongFlag(field)) != 0;
}

} // namespace

// The records live in the file. Reads and writes by index go through a shared
// mapping of the file, so they cost a copy and no system call; the mapping's
// pages are the file's own pages, so memory does not grow with the list.
struct TListFile::Impl {
    File file;
    int32_t written = 0;                 // records in the file itself
    std::vector<unsigned char> pending;  // appended, not yet written
    unsigned char* map = nullptr;
    int32_t mapped = 0;                  // records covered by the mapping
    uint64_t recordsWritten = 0;

    TOverflowArea overflow;

    explicit Impl(File f) : file(std::move(f)) {}

    // Puts the record's long paths that no list file holds yet into the
    // overflow area and their places into the stored bytes; a file name and
    // stream that are the same text (an MP3 song's) share one.
    void StoreLongTexts(const TSongRecord& record, unsigned char* stored)
    {
        const std::string* previous = nullptr;
        uint64_t previousPlace = 0;
        for (const TSongField field : kKeptWhole) {
            const std::string* text = record.PendingLongText(field);
            if (!text)
                continue;
            const uint64_t place = previous && *previous == *text ? previousPlace : overflow.Append(*text);
            PutPlace(stored, field, place);
            previous = text;
            previousPlace = place;
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { Unmap(); }

    int32_t PendingCount() const { return static_cast<int32_t>(pending.size() / kSongRecordSize); }

    void Unmap() noexcept
    {
        if (map)
            ::munmap(map, static_cast<std::size_t>(mapped) * kSongRecordSize);
        map = nullptr;
        mapped = 0;
    }

    void WritePending()
    {
        if (pending.empty())
            return;
        file.writeAt(static_cast<int64_t>(written) * static_cast<int64_t>(kSongRecordSize), pending.data(), pending.size());
        written += PendingCount();
        pending.clear();
    }

    // Makes every record reachable through the mapping.
    void EnsureMapped()
    {
        WritePending();
        if (mapped == written)
            return;
        Unmap();
        if (written == 0)
            return;
        const std::size_t length = static_cast<std::size_t>(written) * kSongRecordSize;
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd(), 0);
        if (p == MAP_FAILED)
            ThrowIoErrno(errno, file.path());
        map = static_cast<unsigned char*>(p);
        mapped = written;
    }

    unsigned char* At(int32_t index)
    {
        EnsureMapped();
        if (index < 0 || index >= mapped)
            throw EInOutError(kIoReadBeyondEnd, file.path());
        return map + static_cast<std::size_t>(index) * kSongRecordSize;
    }
};

TListFile::TListFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TListFile::TListFile(TListFile&&) noexcept = default;
TListFile& TListFile::operator=(TListFile&&) noexcept = default;
TListFile::~TListFile() = default;

TListFile TListFile::CreatePrivate()
{
    auto impl = std::make_unique<Impl>(CreatePrivateFile("pellucon-list-XXXXXX"));
    impl->pending.reserve(kAppendBlockRecords * kSongRecordSize);
    return TListFile(std::move(impl));
}

void TListFile::Append(const TSongRecord& record)
{
    if (Count() == std::numeric_limits<int32_t>::max())
        throw EInOutError(kIoDiskFull, impl_->file.path());
    const std::size_t at = impl_->pending.size();
    impl_->pending.insert(impl_->pending.end(), record.bytes.begin(), record.bytes.end());
    impl_->StoreLongTexts(record, impl_->pending.data() + at);
    if (impl_->pending.size() >= kAppendBlockRecords * kSongRecordSize)
        impl_->WritePending();
}

int32_t TListFile::Count() const { return impl_->written + impl_->PendingCount(); }

void TListFile::Read(int32_t index, TSongRecord& record)
{
    record.Load(impl_->At(index));
}

void TListFile::Write(int32_t index, const TSongRecord& record)
{
    if (index == Count()) {
        Append(record);
        return;
    }
    unsigned char* stored = impl_->At(index);
    std::memcpy(stored, record.bytes.data(), kSongRecordSize);
    impl_->StoreLongTexts(record, stored);
    ++impl_->recordsWritten;
}

void TListFile::Flush()
{
    impl_->WritePending();
    // Changes made through the mapping are already the file's pages; the list
    // file is never read back by another process, so no msync is needed.
}

std::string_view TListFile::WholeText(const TSongRecord& record, TSongField field)
{
    if (!record.IsLong(field) || record.PendingLongText(field))
        return record.WholeText(field);
    return impl_->overflow.At(record.LongTextPlace(field));
}

std::string_view TListFile::WholeText(const unsigned char* recordBytes, TSongField field)
{
    if (IsLongAt(recordBytes, field))
        return impl_->overflow.At(PlaceAt(recordBytes, field));
    const std::size_t offset = TSongRecord::Offset(field);
    const std::size_t count = std::min<std::size_t>(recordBytes[offset], TSongRecord::Capacity(field));
    return {reinterpret_cast<const char*>(recordBytes + offset + 1), count};
}

const std::string& TListFile::path() const { return impl_->file.path(); }

const unsigned char* TListFile::RecordBytes(int32_t index) { return impl_->At(index); }

void TListFile::Exchange(int32_t i, int32_t j)
{
    unsigned char* a = impl_->At(i);
    unsigned char* b = impl_->At(j);
    if (a != b) {
        // Whole-record copies: memcpy moves them many times faster than a
        // byte-wise swap would.
        unsigned char held[kSongRecordSize];
        std::memcpy(held, a, kSongRecordSize);
        std::memcpy(a, b, kSongRecordSize);
        std::memcpy(b, held, kSongRecordSize);
    }
    impl_->recordsWritten += 2;
}

uint64_t TListFile::RecordsWritten() const { return impl_->recordsWritten; }

} // namespace pellucon
