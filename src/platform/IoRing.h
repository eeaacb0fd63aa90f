#pragma once
// Many opens and reads handed to the kernel at once (io_uring): while one
// thread waits, a cold disk has all of them in flight, and a warm cache
// answers a whole batch for one system call. Where the build or the kernel
// has no io_uring (not built in, disabled, refused to this process), there
// is no ring and callers make the same calls one by one.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pellucon {

// openat(dirFd, name, flags); result is the new descriptor, or -errno.
struct TRingOpen {
    int dirFd = -1;
    const char* name = nullptr;
    int flags = 0;
    int result = 0;
};

// pread(fd, buffer, size, offset); result is the bytes read, or -errno.
struct TRingRead {
    int fd = -1;
    void* buffer = nullptr;
    unsigned size = 0;
    int64_t offset = 0;
    int result = 0;
};

class TIoRing {
public:
    // The calling thread's ring, lent on its first use (one an ended thread
    // gave back, or a new one) and given back when the thread ends; nullptr
    // when none can be had (then never tried again on this thread).
    static TIoRing* OfThisThread();

    // Each call of the batch is made; every result is set when these
    // return. A batch the ring cannot take at all leaves -ECANCELED in the
    // results it did not make.
    void OpenAll(std::span<TRingOpen> opens);
    void ReadAll(std::span<TRingRead> reads);
    // Whether some call of the latest OpenAll or ReadAll could not be
    // answered at once (the disk had to be waited for).
    bool Waited() const;

    TIoRing(const TIoRing&) = delete;
    TIoRing& operator=(const TIoRing&) = delete;
    ~TIoRing();

    // The ring itself; the platform's code lends it from thread to thread.
    struct Impl;

private:
    explicit TIoRing(Impl* impl) : impl_(impl) {}
    Impl* impl_;
};

} // namespace pellucon
