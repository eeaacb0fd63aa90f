#include "formats/Rounding.h"

namespace pellucon {

TWideInt DivideRoundHalfEven(TWideInt n, TWideInt d)
{
    TWideInt q = n / d;
    TWideInt r = n % d;
    if (d < 0) {
        d = -d;
        r = -r;
    }
    if (r < 0) {  // make q the floor and 0 <= r < d
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q % 2) != 0))
        q += 1;
    return q;
}

} // namespace pellucon
