// Equality of doubles as the exponential's tests mean it: the same bits, the sign of zero
// included, except that any NaN equals any NaN.
#ifndef TALVO_TESTS_SAME_BITS_H
#define TALVO_TESTS_SAME_BITS_H

#include <cmath>
#include <cstdint>
#include <cstring>

inline bool SameBits(double a, double b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

#endif
