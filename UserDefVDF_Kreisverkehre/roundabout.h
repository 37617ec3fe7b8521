/*
** Roundabout impedance: the 4-arm and the 3-arm plug-in, one body with the arm count as its
** template parameter; each plug-in's build sets ROUNDABOUT_ARMS to 4 or 3 (roundabout.cpp).
**
** The body reads volume, integerValue (the diameter D in whole metres), volumeDivisor,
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
** A template over its number type as well (time_dependent_delay.h): Calc instantiates it with
** double; the tests act on the value alone. Values on the way (body_notes.h): conflictingFlow
** qc, entryCapacity C, saturation x, then the delay term's.
**
** Example, 4 arms: volume 1000, D 20, volumeDivisor 1, periodLength 0.25, delayParameter 0.5,
** baseTime 10 give qc 287.5, C 882.4195940..., and 10.80435959...
*/
#ifndef TALVO_ROUNDABOUT_H
#define TALVO_ROUNDABOUT_H

#include "body_notes.h"
#include "correctly_rounded_exp.h"
#include "talvo_vdf.h"
#include "time_dependent_delay.h"

namespace talvo::body {

template <int Arms>
struct RoundaboutArms;

template <>
struct RoundaboutArms<4> {
    static constexpr double armCount = 4.0;
    static constexpr double conflictingFlowShare = 0x1.2666666666666p-2; /* nearest to 0.2875 */
};

template <>
struct RoundaboutArms<3> {
    static constexpr double armCount = 3.0;
    /* 0.15 / 3 in double arithmetic: the double just below 0.05, not the double nearest 0.05 */
    static constexpr double conflictingFlowShare = 0x1.9999999999999p-5;
};

constexpr double secondsPerHour = 3600.0;

/* The gaps of an entry, in seconds: g the factor of the exponent, Delta the minimum headway in
** the conflicting stream, tf the follow-up time (3600 / tf is the capacity with no conflicting
** flow). */
struct Gaps {
    double g, Delta, tf;
};

/* The gaps of a diameter D from 13 to 40. Diameters 13 to 22 share fixed gaps, whose g is a
** constant of its own, not formed from a critical gap; from 23 to 40 the gaps follow
** a = 8.27 / D, with the critical gap tc. The two ranges do not join. */
inline Gaps GapsOf(int32_t D)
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
template <class Number>
inline Number EntryCapacity(const Number& qc, int32_t D)
{
    const Gaps gaps = GapsOf(D);
    const Number e = CorrectlyRoundedExp(gaps.g * (qc / -secondsPerHour));
    return e * (((1.0 - ((gaps.Delta * qc) / secondsPerHour)) * secondsPerHour) / gaps.tf);
}

template <int Arms, class Number, class Notes = NoNotes>
inline Number Roundabout(const Number& baseTime, const Number& volume, int32_t integerValue,
                         const Number& periodLength, const Number& delayParameter,
                         const Number& volumeDivisor, Notes&& notes = Notes())
{
    using Constants = RoundaboutArms<Arms>;
    if (volumeDivisor <= 0.0)
        return Number(OutOfRangeImpedance);
    const int32_t D = integerValue;
    if (D < 13 || D > 40)
        return Number(OutOfRangeImpedance);
    const Number qc = volume * Constants::conflictingFlowShare;
    notes("conflictingFlow", qc);
    const Number C = EntryCapacity(qc, D);
    notes("entryCapacity", C);
    if (C <= 0.0)
        return Number(OutOfRangeImpedance);
    const Number x = volume / ((C * Constants::armCount) * volumeDivisor);
    notes("saturation", x);
    return TimeDependentDelay(x, C, periodLength, delayParameter, baseTime, notes);
}

} // namespace talvo::body

#endif
