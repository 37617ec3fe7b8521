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
** Example: x 0.5, Q 1000, T 0.25, J 0.5, t0 10 gives 11.78582589...
*/
#ifndef TALVO_TIME_DEPENDENT_DELAY_H
#define TALVO_TIME_DEPENDENT_DELAY_H

#include "canonical_nan.h"

#include <cmath>

inline double TimeDependentDelay(double x, double Q, double T, double J, double t0)
{
    const double d = x - 1.0;
    const double s = d * d;
    const double n = (J * 8.0) * x;
    const double m = Q * T;
    const double r = n / m;
    const double v = r + s;
    const double root = std::sqrt(v);
    const double a = root + d;
    const double w = T * 900.0;
    const double b = a * w;
    return talvo::CanonicalNaN(b + t0);
}

#endif
