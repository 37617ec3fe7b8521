/*
** The one NaN every plug-in returns: the positive quiet NaN without payload, bits
** 0x7ff8000000000000, on every target.
**
** Which NaN an IEEE operation hands on is not fixed by the source: an invalid operation on x86
** makes the negative 0xfff8000000000000, an operation with a NaN operand passes that operand's
** NaN on, and with two NaN operands the first one, in the order the compiler chose. So the
** 32-bit and the 64-bit build of one formula can return different NaNs. Every NaN result goes
** through CanonicalNaN before Calc returns it; every other result passes unchanged. The constant
** is folded into the code: no writable data, no start-up code.
*/
#ifndef TALVO_CANONICAL_NAN_H
#define TALVO_CANONICAL_NAN_H

#include "bits.h"

#include <cstdint>

namespace talvo {

constexpr uint64_t canonicalNaNBits = 0x7ff8000000000000;

/* r, or the canonical NaN when r is a NaN (a NaN alone compares unequal to itself). */
inline double CanonicalNaN(double r)
{
    return r != r ? DoubleOf(canonicalNaNBits) : r;
}

} // namespace talvo

#endif
