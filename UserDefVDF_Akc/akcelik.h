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
** The body is a template over its number type (time_dependent_delay.h): Calc (akcelik.cpp)
** instantiates it with double; the tests act on the value alone. Values on the way
** (body_notes.h): saturation x, then the delay term's.
**
** Example: capacity 1000, volumeDivisor 1, volume 500, integerValue 1000, periodLength 0.25,
** delayParameter 0.5, baseTime 10 give x 0.5 and 11.78582589...
*/
#ifndef TALVO_AKCELIK_H
#define TALVO_AKCELIK_H

#include "body_notes.h"
#include "talvo_vdf.h"
#include "time_dependent_delay.h"

namespace talvo::body {

template <class Number, class Notes = NoNotes>
inline Number Akcelik(const Number& capacity, const Number& baseTime, const Number& volume,
                      int32_t integerValue, const Number& periodLength,
                      const Number& delayParameter, const Number& volumeDivisor,
                      Notes&& notes = Notes())
{
    if (capacity <= 0.0)
        return Number(OutOfRangeImpedance);
    if (volumeDivisor <= 0.0)
        return Number(OutOfRangeImpedance);
    const Number x = volume / (capacity * volumeDivisor);
    notes("saturation", x);
    const Number Q = Number(integerValue); /* every int32_t converts exactly */
    return TimeDependentDelay(x, Q, periodLength, delayParameter, baseTime, notes);
}

} // namespace talvo::body

#endif
