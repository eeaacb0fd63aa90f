#pragma once
// Sixteen bytes at a time, through the compiler's vector types (SSE2 or NEON
// where the processor has them): the list writers scan megabytes of mostly
// plain text for the few bytes they must change.

#include <cstdint>
#include <cstring>

namespace pellucon {

using TBytes16 = unsigned char __attribute__((vector_size(16)));

inline TBytes16 Load16(const char* p)
{
    TBytes16 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// Whether any lane of a comparison's mask is set.
template <class Mask>
bool AnySet(const Mask& mask)
{
    uint64_t halves[2];
    static_assert(sizeof halves == sizeof mask);
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace pellucon
