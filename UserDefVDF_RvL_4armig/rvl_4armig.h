/*
** RvL_4armig: impedance of a four-armed junction, a constant and two quadratics of the scaled
** volume x = volume / volumeDivisor:
**
**     x <= 320:       8.189
**     320 < x <= s:   ((x * 3.5e-05) * x - x * 0.0224) + 11.773
**     x >  s:         ((x * 0.000108) * x - x * 0.1065) + 35.908     (and NaN, as the canonical NaN)
**
** The grouping is binding: x (a x - b) + c rounds differently (at 700, 14.278000000000002
** instead of 14.278000000000006). The middle quadratic has its minimum 8.189 at 320, so the
** curve leaves the flat piece without a jump. s = sqrt(1191.1240382809774) + 576.0273972602739
** = 610.5400621571054 is the larger root of the difference of the two quadratics, where both
** give 11.14347347...; the two stored values are used as they stand.
**
** A volumeDivisor of 0 or below gives OutOfRangeImpedance (an ordered test: a NaN divisor passes
** and gives NaN), as in the roundabout and Akcelik plug-ins; divided through, it would hand the
** host NaN or 8.189 for a volume it cannot place.
**
** A template over its number type (time_dependent_delay.h): Calc (rvl_4armig.cpp) instantiates
** it with double; the tests act on the value alone. Values on the way (body_notes.h):
** scaledVolume x and piece, 1 for the constant, 2 for the middle quadratic, 3 for the upper.
**
** Example: volume 700, volumeDivisor 1 give 14.278000000000006.
*/
#ifndef TALVO_RVL_4ARMIG_H
#define TALVO_RVL_4ARMIG_H

#include "body_notes.h"
#include "canonical_nan.h"
#include "talvo_vdf.h"

namespace talvo::body {

struct RvL4 {
    static constexpr double flatValue = 0x1.060c49ba5e354p+3;    /* nearest to 8.189 */
    static constexpr double flatLimit = 320.0;
    static constexpr double middleSquare = 0x1.2599ed7c6fbd2p-15; /* nearest to 3.5e-05 */
    static constexpr double middleLinear = 0x1.6f0068db8bac7p-6;  /* nearest to 0.0224 */
    static constexpr double middleConstant = 0x1.78bc6a7ef9db2p+3; /* nearest to 11.773 */
    static constexpr double upperSquare = 0x1.c4fc1df3300dep-14;  /* nearest to 0.000108 */
    static constexpr double upperLinear = 0x1.b4395810624ddp-4;   /* nearest to 0.1065 */
    static constexpr double upperConstant = 0x1.1f4395810624ep+5;  /* nearest to 35.908 */
    /* s = sqrt(1191.1240382809774) + 576.0273972602739, that is sqrt(0x1.29c7f03e421p+10) +
    ** 0x1.200381c0e0703p+9: the correctly rounded root is 0x1.1419f00dad959p+5, and the sum,
    ** folded here, is 610.5400621571054. */
    static constexpr double switchPoint = 0x1.314520c1bb499p+9;
};

template <class Number, class Notes = NoNotes>
inline Number RvL4Armig(const Number& volume, const Number& volumeDivisor, Notes&& notes = Notes())
{
    using talvo::CanonicalNaN;
    if (volumeDivisor <= 0.0)
        return Number(OutOfRangeImpedance);
    const Number x = volume / volumeDivisor;
    notes("scaledVolume", x);
    if (x <= RvL4::switchPoint && x > RvL4::flatLimit) {
        notes("piece", 2.0);
        return ((x * RvL4::middleSquare) * x - x * RvL4::middleLinear) + RvL4::middleConstant;
    }
    if (x <= RvL4::flatLimit) {
        notes("piece", 1.0);
        return Number(RvL4::flatValue);
    }
    notes("piece", 3.0);
    return CanonicalNaN(((x * RvL4::upperSquare) * x - x * RvL4::upperLinear) + RvL4::upperConstant);
}

} // namespace talvo::body

#endif
