#pragma once
// The fuzz input as a real file: an anonymous in-memory file (memfd) that the
// readers open through pellucon::File like any song.

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace pellucon::fuzz {

inline File FileWith(const uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("pellucon-fuzz", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    File file = File::Adopt(fd, "fuzz-input");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (put <= 0)
            std::abort();
        done += static_cast<std::size_t>(put);
    }
    return file;
}

// A broken promise of a reader: stop the run so the fuzzer keeps the input.
inline void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace pellucon::fuzz
