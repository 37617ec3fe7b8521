/*
** Roundabout impedance: the 4-arm and the 3-arm plug-in, one implementation built once per
** project with ROUNDABOUT_ARMS set to 4 or 3.
**
** Calc reads volume, integerValue (the diameter D in whole metres), volumeDivisor,
** periodLength, delayParameter and baseTime:
**
**     qc = volume * conflictingFlowShare               conflicting flow, per hour
**     C  = EntryCapacity(qc, D)                        capacity of one entry, per hour
**     x  = volume / ((C * armCount) * volumeDivisor)   saturation over all arms
**     TimeDependentDelay(x, C, periodLength, delayParameter, baseTime)   seconds
**
** Out of range (OutOfRangeImpedance): volumeDivisor <= 0 (an ordered test, so a NaN divisor
** passes and gives NaN), D outside 13..40, and C <= 0, where the conflicting flow has used up
** the entry: the formulas would there give a delay that falls back towards baseTime as the
** volume grows.
**
** Example, 4 arms: volume 1000, D 20, volumeDivisor 1, periodLength 0.25, delayParameter 0.5,
** baseTime 10 give qc 287.5, C 882.4195940..., and 10.80435959...
*/
#include "correctly_rounded_exp.h"
#include "talvo_vdf.h"
#include "time_dependent_delay.h"

#if ROUNDABOUT_ARMS == 4
static constexpr double armCount = 4.0;
static constexpr double conflictingFlowShare = 0x1.2666666666666p-2; /* nearest to 0.2875 */
#elif ROUNDABOUT_ARMS == 3
static constexpr double armCount = 3.0;
/* 0.15 / 3 in double arithmetic: the double just below 0.05, not the double nearest 0.05 */
static constexpr double conflictingFlowShare = 0x1.9999999999999p-5;
#else
#  error "ROUNDABOUT_ARMS must be 4 or 3"
#endif

static constexpr double secondsPerHour = 3600.0;

/* The gaps of an entry, in seconds: g the factor of the exponent, Delta the minimum headway in
** the conflicting stream, tf the follow-up time (3600 / tf is the capacity with no conflicting
** flow). */
struct Gaps {
    double g, Delta, tf;
};

/* The gaps of a diameter D from 13 to 40. Diameters 13 to 22 share fixed gaps, whose g is a
** constant of its own, not formed from a critical gap; from 23 to 40 the gaps follow
** a = 8.27 / D, with the critical gap tc. The two ranges do not join. */
static Gaps GapsOf(int32_t D)
{
    if (D <= 22) {
        const double g = 0.65;
        const double Delta = 2.5;
        const double tf = 3.1;
        return {g, Delta, tf};
    }
    const double d = D;
    const double a = 8.27 / d;
    const double Delta = (18.61 / d) + 1.57;
    const double tf = a + 2.84;
    const double tc = a + 3.86;
    return {(tc - (tf * 0.5)) - Delta, Delta, tf};
}

/* Gap-acceptance capacity of one entry, per hour, for the conflicting flow qc per hour:
** exp(g (qc / -3600)) (1 - Delta qc / 3600) 3600 / tf, grouped as written. */
static double EntryCapacity(double qc, int32_t D)
{
    const Gaps gaps = GapsOf(D);
    const double e = CorrectlyRoundedExp(gaps.g * (qc / -secondsPerHour));
    return e * (((1.0 - ((gaps.Delta * qc) / secondsPerHour)) * secondsPerHour) / gaps.tf);
}

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    if (volumeDivisor <= 0.0)
        return OutOfRangeImpedance;
    const int32_t D = integerValue;
    if (D < 13 || D > 40)
        return OutOfRangeImpedance;
    const double qc = volume * conflictingFlowShare;
    const double C = EntryCapacity(qc, D);
    if (C <= 0.0)
        return OutOfRangeImpedance;
    const double x = volume / ((C * armCount) * volumeDivisor);
    return TimeDependentDelay(x, C, periodLength, delayParameter, baseTime);
}
