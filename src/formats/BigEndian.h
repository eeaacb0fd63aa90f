#pragma once
// The 32-bit big-endian numbers of the VQF header's chunk lengths.

#include <array>
#include <cstdint>

namespace pellucon {

int32_t BigEndianToInt(const unsigned char bytes[4]);
std::array<unsigned char, 4> IntToBigEndian(uint32_t value);

} // namespace pellucon
