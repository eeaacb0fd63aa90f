/*
 * Converts 32-bit numbers to and from four bytes, highest byte first: 00 00 01 02 is 258.
 */
#include "formats/BigEndian.h"

namespace pellucon {

int32_t BigEndianToInt(const unsigned char bytes[4])
{
    // Widening to unsigned first keeps a top byte of 0x80 or more from overflowing int.
    const uint32_t value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                           (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    return static_cast<int32_t>(value);
}

std::array<unsigned char, 4> IntToBigEndian(uint32_t value)
{
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

} // namespace pellucon
