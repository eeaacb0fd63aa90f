#include "player/Progress.h"

#include <cmath>

namespace pellucon {

int ProgressPercent(int64_t positionMs, int64_t lengthSeconds)
{
    if (lengthSeconds == 0)
        return 0;
    // In floating point no product overflows, and the quotient of two integers
    // is exact enough that a true half stays a half: nearbyint rounds it to even.
    const double percent =
        std::nearbyint(static_cast<double>(positionMs) / (static_cast<double>(lengthSeconds) * 10.0));
    if (!(percent > 0))
        return 0;
    if (percent > 100)
        return 100;
    return static_cast<int>(percent);
}

} // namespace pellucon
