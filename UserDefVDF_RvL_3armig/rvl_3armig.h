/*
** RvL_3armig: impedance of a three-armed junction, two exponential pieces of the scaled volume
** x = volume / volumeDivisor:
**
**     x <= 600:  exp(x * 0.0011) * 5.1936
**     x >  600:  exp(x * 0.0012) * 4.9373     (and NaN, as the canonical NaN)
**
** The pieces cross near x = 506.085 and do not join at 600: the curve steps up there, from
** 10.04853747 at 600 to 10.14335309 at the next double. No unit is converted, nothing is added
** or clamped; from x of about 590154.9 the result is +infinity.
**
** A volumeDivisor of 0 or below gives OutOfRangeImpedance (an ordered test: a NaN divisor passes
** and gives NaN), as in the roundabout and Akcelik plug-ins; divided through, it would hand the
** host +infinity, 0 or NaN, or a flipped volume.
**
** A template over its number type (time_dependent_delay.h): Calc (rvl_3armig.cpp) instantiates
** it with double; the tests act on the value alone. Values on the way (body_notes.h):
** scaledVolume x and piece, 1 for the lower exponential, 2 for the upper.
**
** Example: volume 1000, volumeDivisor 1 give 16.39241328...
*/
#ifndef TALVO_RVL_3ARMIG_H
#define TALVO_RVL_3ARMIG_H

#include "body_notes.h"
#include "canonical_nan.h"
#include "correctly_rounded_exp.h"
#include "talvo_vdf.h"

namespace talvo::body {

struct RvL3 {
    static constexpr double switchPoint = 600.0;
    static constexpr double lowerFactor = 0x1.4c63f141205bcp+2; /* nearest to 5.1936 */
    static constexpr double lowerRate = 0x1.205bc01a36e2fp-10;  /* nearest to 0.0011 */
    static constexpr double upperFactor = 0x1.3bfcb923a29c7p+2; /* nearest to 4.9373 */
    static constexpr double upperRate = 0x1.3a92a30553261p-10;  /* nearest to 0.0012 */
};

template <class Number, class Notes = NoNotes>
inline Number RvL3Armig(const Number& volume, const Number& volumeDivisor, Notes&& notes = Notes())
{
    using talvo::CanonicalNaN;
    if (volumeDivisor <= 0.0)
        return Number(OutOfRangeImpedance);
    const Number x = volume / volumeDivisor;
    notes("scaledVolume", x);
    if (x <= RvL3::switchPoint) {
        notes("piece", 1.0);
        return CorrectlyRoundedExp(x * RvL3::lowerRate) * RvL3::lowerFactor;
    }
    notes("piece", 2.0);
    return CanonicalNaN(CorrectlyRoundedExp(x * RvL3::upperRate) * RvL3::upperFactor);
}

} // namespace talvo::body

#endif
