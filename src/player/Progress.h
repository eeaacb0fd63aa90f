#pragma once
// The gauge's figure for a playing song.

#include <cstdint>

namespace pellucon {

// The played share in percent, position / (length x 10) rounded to the
// nearest integer, an exact half to the even one, kept to 0..100. A length of
// 0 (nothing to divide by) gives 0, and so does a negative result (a player
// that reports no known length).
int ProgressPercent(int64_t positionMs, int64_t lengthSeconds);

} // namespace pellucon
