/*
** The delay term that the roundabout and Akcelik plug-ins end in:
**
**     t0 + 900 T ((x - 1) + sqrt((x - 1)^2 + 8 J x / (Q T)))
**
** x the saturation, Q the capacity under the root (per hour), T the period (hours), J the delay
** parameter, t0 the base time (seconds); the result is in seconds. The eleven operations below
** are the binding grouping, each rounded to double on its own: another grouping changes the last
** bits. Nothing is tested: a zero Q T, a negative radicand or a NaN takes its IEEE course, and a
** NaN result is the canonical one (canonical_nan.h).
**
** A template over its number type: the plug-ins instantiate it with double, the host library
** with numbers that carry derivatives along (its calculus); both run these operations in this
** order. The values on the way (body_notes.h): delayRoot, the square root, and delay, the
** seconds added to t0.
**
** Example: x 0.5, Q 1000, T 0.25, J 0.5, t0 10 gives 11.78582589...
*/
#ifndef TALVO_TIME_DEPENDENT_DELAY_H
#define TALVO_TIME_DEPENDENT_DELAY_H

#include "body_notes.h"
#include "canonical_nan.h"

#include <cmath>

template <class Number, class Notes = talvo::NoNotes>
inline Number TimeDependentDelay(const Number& x, const Number& Q, const Number& T,
                                 const Number& J, const Number& t0, Notes&& notes = Notes())
{
    using std::sqrt;
    using talvo::CanonicalNaN;
    const Number d = x - 1.0;
    const Number s = d * d;
    const Number n = (J * 8.0) * x;
    const Number m = Q * T;
    const Number r = n / m;
    const Number v = r + s;
    const Number root = sqrt(v);
    notes("delayRoot", root);
    const Number a = root + d;
    const Number w = T * 900.0;
    const Number b = a * w;
    notes("delay", b);
    return CanonicalNaN(b + t0);
}

#endif
