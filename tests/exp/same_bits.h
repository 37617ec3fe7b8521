// Equality of doubles as the exponential's tests mean it: the same bits, the sign of zero
// included, except that any NaN equals any NaN.
#ifndef TALVO_TESTS_SAME_BITS_H
#define TALVO_TESTS_SAME_BITS_H

#include "bits.h"

#include <cmath>

inline bool SameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || talvo::BitsOf(a) == talvo::BitsOf(b);
}

#endif
