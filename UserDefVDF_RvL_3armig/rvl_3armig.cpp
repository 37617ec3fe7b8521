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
** Example: volume 1000, volumeDivisor 1 give 16.39241328...
*/
#include "canonical_nan.h"
#include "correctly_rounded_exp.h"
#include "talvo_vdf.h"

static constexpr double switchPoint = 600.0;
static constexpr double lowerFactor = 0x1.4c63f141205bcp+2; /* nearest to 5.1936 */
static constexpr double lowerRate = 0x1.205bc01a36e2fp-10;  /* nearest to 0.0011 */
static constexpr double upperFactor = 0x1.3bfcb923a29c7p+2; /* nearest to 4.9373 */
static constexpr double upperRate = 0x1.3a92a30553261p-10;  /* nearest to 0.0012 */

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    if (volumeDivisor <= 0.0)
        return OutOfRangeImpedance;
    const double x = volume / volumeDivisor;
    if (x <= switchPoint)
        return CorrectlyRoundedExp(x * lowerRate) * lowerFactor;
    return talvo::CanonicalNaN(CorrectlyRoundedExp(x * upperRate) * upperFactor);
}
