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

    explicit Impl(File f) : file(std::move(f)) {}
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
    std::string name = TemporaryFolder() + "/pellucon-list-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemp creates the file with mode 0600 and O_EXCL: private, never an
    // existing file.
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, name);
    name = buffer.data();
    File file = File::Adopt(fd, name);
    // The name goes at once: the open file stays usable, and nothing remains
    // on disk whichever way the run ends.
    if (::unlink(name.c_str()) != 0)
        ThrowIoErrno(errno, name);
    auto impl = std::make_unique<Impl>(std::move(file));
    impl->pending.reserve(kAppendBlockRecords * kSongRecordSize);
    return TListFile(std::move(impl));
}

void TListFile::Append(const TSongRecord& record)
{
    if (Count() == std::numeric_limits<int32_t>::max())
        throw EInOutError(kIoDiskFull, impl_->file.path());
    impl_->pending.insert(impl_->pending.end(), record.bytes.begin(), record.bytes.end());
    if (impl_->pending.size() >= kAppendBlockRecords * kSongRecordSize)
        impl_->WritePending();
}

int32_t TListFile::Count() const { return impl_->written + impl_->PendingCount(); }

void TListFile::Read(int32_t index, TSongRecord& record)
{
    std::memcpy(record.bytes.data(), impl_->At(index), kSongRecordSize);
}

void TListFile::Write(int32_t index, const TSongRecord& record)
{
    if (index == Count()) {
        Append(record);
        return;
    }
    std::memcpy(impl_->At(index), record.bytes.data(), kSongRecordSize);
    ++impl_->recordsWritten;
}

void TListFile::Flush()
{
    impl_->WritePending();
    // Changes made through the mapping are already the file's pages; the list
    // file is never read back by another process, so no msync is needed.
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
