#pragma once
// Unsigned numbers stored least significant byte first: the song record's
// size field and the list file's lengths and places.

#include <cstddef>
#include <cstdint>

namespace pellucon {

// The number in the width bytes at p.
inline uint64_t LittleEndianAt(const unsigned char* p, std::size_t width)
{
    uint64_t value = 0;
    for (std::size_t k = width; k-- > 0;)
        value = (value << 8) | p[k];
    return value;
}

// Puts the low width bytes of value at p.
inline void PutLittleEndian(uint64_t value, unsigned char* p, std::size_t width)
{
    for (std::size_t k = 0; k < width; ++k, value >>= 8)
        p[k] = static_cast<unsigned char>(value);
}

} // namespace pellucon
