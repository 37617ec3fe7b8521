/*
** Akcelik_ZWert3: the time-dependent delay with the saturation taken from a given capacity.
**
**     x = volume / (capacity * volumeDivisor)
**     TimeDependentDelay(x, integerValue, periodLength, delayParameter, baseTime)   seconds
**
** capacity <= 0 or volumeDivisor <= 0 gives OutOfRangeImpedance; both tests are ordered and come
** before any arithmetic, so a NaN passes them and gives NaN. The saturation divides by capacity,
** the root by integerValue: the two capacities are separate inputs. Nothing else is tested.
**
** Example: capacity 1000, volumeDivisor 1, volume 500, integerValue 1000, periodLength 0.25,
** delayParameter 0.5, baseTime 10 give x 0.5 and 11.78582589...
*/
#include "talvo_vdf.h"
#include "time_dependent_delay.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    if (capacity <= 0.0)
        return OutOfRangeImpedance;
    if (volumeDivisor <= 0.0)
        return OutOfRangeImpedance;
    const double x = volume / (capacity * volumeDivisor);
    const double Q = integerValue; /* every int32_t converts exactly */
    return TimeDependentDelay(x, Q, periodLength, delayParameter, baseTime);
}
