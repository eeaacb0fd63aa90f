/*
 * Keeps appended bytes in a nameless temporary file, with the newest still in memory. Bytes before
 * written_ are in the file and those from there on are in pending_, so a place is an offset into
 * the two laid end to end. Flush moves all of pending_ across that border; Mapped flushes first,
 * while From picks the side where the place lies. Both extend the mapping on demand, which may
 * move it and end earlier pointers.
 */
#include "platform/PrivateArea.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pellucon {

namespace {

// The mapping reserves at least this much and doubles when it must grow, so
// a growing area is remapped a few times, not at every look.
constexpr std::size_t kFirstMapping = 1 << 20;

std::string TemporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    // Drops one trailing slash, so "/var/tmp/" becomes "/var/tmp"; a lone "/" stays.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// mkstemp: mode 0600 and never an existing file; the name goes at once, the
// open file stays usable.
File CreateUnnamed(const std::string& prefix)
{
    std::string name = TemporaryFolder() + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowIoErrno(errno, name);
    // mkostemp put the real name in the buffer in place of the Xs, and unlink needs that one.
    name = buffer.data();
    File file = File::Adopt(fd, name);
    if (::unlink(name.c_str()) != 0)
        ThrowIoErrno(errno, name);
    return file;
}

} // namespace

TPrivateArea::TPrivateArea(const std::string& prefix, bool writable)
    : file_(CreateUnnamed(prefix)), writable_(writable)
{
    pending_.reserve(kBlock);
}

TPrivateArea::TPrivateArea(TPrivateArea&& other) noexcept
    : file_(std::move(other.file_)),
      writable_(other.writable_),
      written_(std::exchange(other.written_, 0)),
      pending_(std::move(other.pending_)),
      map_(std::exchange(other.map_, nullptr)),
      mapLength_(std::exchange(other.mapLength_, 0))
{
}

TPrivateArea& TPrivateArea::operator=(TPrivateArea&& other) noexcept
{
    if (this != &other) {
        Unmap();
        file_ = std::move(other.file_);
        writable_ = other.writable_;
        written_ = std::exchange(other.written_, 0);
        pending_ = std::move(other.pending_);
        map_ = std::exchange(other.map_, nullptr);
        mapLength_ = std::exchange(other.mapLength_, 0);
    }
    return *this;
}

TPrivateArea::~TPrivateArea() { Unmap(); }

uint64_t TPrivateArea::Append(const void* bytes, std::size_t n)
{
    return AppendWith([&](std::string& collected) { collected.append(static_cast<const char*>(bytes), n); });
}

void TPrivateArea::Flush()
{
    if (pending_.empty())
        return;
    // A failing write raises before written_ and pending_ change, so places already handed out
    // stay right.
    file_.writeAt(static_cast<int64_t>(written_), pending_.data(), pending_.size());
    written_ += pending_.size();
    pending_.clear();
}

// Answers nullptr while nothing was appended, as zero written bytes need no mapping.
unsigned char* TPrivateArea::Mapped()
{
    Flush();
    MapWritten();
    return map_;
}

std::pair<const unsigned char*, const unsigned char*> TPrivateArea::From(uint64_t place)
{
    // With written_ at 262144 and 100 bytes collected, place 262150 answers the last 94 of them.
    if (place >= written_) {
        const auto* collected = reinterpret_cast<const unsigned char*>(pending_.data());
        return {collected + (place - written_), collected + pending_.size()};
    }
    MapWritten();
    return {map_ + place, map_ + written_};
}

void TPrivateArea::MapWritten()
{
    if (written_ <= mapLength_)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t length = std::max({kFirstMapping, 2 * mapLength_, static_cast<std::size_t>(written_)});
    // Rounds up to whole pages: growing from 1 MiB to hold 5,000,000 bytes takes that length,
    // which 4096-byte pages make 5,001,216.
    length = (length + page - 1) / page * page;
    // The pages past the end of the file are reserved, never touched: the
    // file grows into them.
    void* p;
    if (map_) {
        p = ::mremap(map_, mapLength_, length, MREMAP_MAYMOVE);
    } else {
        const int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
        p = ::mmap(nullptr, length, protection, MAP_SHARED, file_.fd(), 0);
    }
    // The members change only after this check, so a failed growth leaves the old mapping in use.
    if (p == MAP_FAILED)
        ThrowIoErrno(errno, file_.path());
    map_ = static_cast<unsigned char*>(p);
    mapLength_ = length;
}

void TPrivateArea::Unmap() noexcept
{
    if (map_)
        ::munmap(map_, mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
}

} // namespace pellucon
