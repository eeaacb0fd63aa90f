#pragma once
// Division rounded to the nearest integer, an exact half to the even
// neighbour: the one rounding rule of the gauge figures and of the VQF
// durations. The quotient is exact, so an exact half is seen as one (floating
// point would turn 87.5 into 87.4999...).

#include <cstdint>

namespace pellucon {

// Wide enough for a size in bytes times 100, or a product of three counts.
__extension__ typedef __int128 TWideInt;

// n / d rounded half to even; d must not be 0. Any signs.
TWideInt DivideRoundHalfEven(TWideInt n, TWideInt d);

} // namespace pellucon
