// A forward-mode dual number: a double value and its tangents, the derivatives of that value
// with respect to each of slopeCount inputs. The plug-in bodies are templates over their number
// type; instantiated with Dual they compute their value by the same operations in the same order
// as Calc does (the value's bits are Calc's) and carry each operation's derivative along by the
// chain rule. Fixed size, no allocation.
//
// Comparisons act on the value alone: a body's branches (domain tests, pieces) take the branch
// Calc takes, and the tangents are that branch's, never a difference across a switch.
#ifndef TALVO_CALCULUS_DUAL_H
#define TALVO_CALCULUS_DUAL_H

#include "canonical_nan.h"
#include "correctly_rounded_exp.h"

#include <cmath>

namespace talvo {

// The inputs a derivative is taken with respect to: Calc's continuous read inputs.
constexpr int slopeCount = 6;

struct Dual {
    double v = 0.0;
    double d[slopeCount] = {};

    Dual() = default;
    explicit Dual(double value) : v(value) {}
    // The input `index` itself: value x, tangent 1 in its own slot.
    static Dual Input(double x, int index)
    {
        Dual r(x);
        r.d[index] = 1.0;
        return r;
    }
};

inline double ValueOf(double x) { return x; }
inline double ValueOf(const Dual& x) { return x.v; }

// r.v = value; r.d[k] = a * x.d[k] + b * y.d[k]
inline Dual Combine(double value, double a, const Dual& x, double b, const Dual& y)
{
    Dual r(value);
    for (int k = 0; k < slopeCount; ++k)
        r.d[k] = a * x.d[k] + b * y.d[k];
    return r;
}
// r.v = value; r.d[k] = a * x.d[k]
inline Dual Scale(double value, double a, const Dual& x)
{
    Dual r(value);
    for (int k = 0; k < slopeCount; ++k)
        r.d[k] = a * x.d[k];
    return r;
}

inline Dual operator+(const Dual& x, const Dual& y) { return Combine(x.v + y.v, 1.0, x, 1.0, y); }
inline Dual operator-(const Dual& x, const Dual& y) { return Combine(x.v - y.v, 1.0, x, -1.0, y); }
inline Dual operator*(const Dual& x, const Dual& y) { return Combine(x.v * y.v, y.v, x, x.v, y); }
// (x / y)' = (x' - q y') / y with q = x / y
inline Dual operator/(const Dual& x, const Dual& y)
{
    const double q = x.v / y.v;
    Dual r(q);
    for (int k = 0; k < slopeCount; ++k)
        r.d[k] = (x.d[k] - q * y.d[k]) / y.v;
    return r;
}

inline Dual operator+(const Dual& x, double c) { return Scale(x.v + c, 1.0, x); }
inline Dual operator+(double c, const Dual& x) { return Scale(c + x.v, 1.0, x); }
inline Dual operator-(const Dual& x, double c) { return Scale(x.v - c, 1.0, x); }
inline Dual operator-(double c, const Dual& x) { return Scale(c - x.v, -1.0, x); }
inline Dual operator*(const Dual& x, double c) { return Scale(x.v * c, c, x); }
inline Dual operator*(double c, const Dual& x) { return Scale(c * x.v, c, x); }
inline Dual operator/(const Dual& x, double c) { return Scale(x.v / c, 1.0 / c, x); }
inline Dual operator/(double c, const Dual& x)
{
    const double q = c / x.v;
    return Scale(q, -q / x.v, x);
}

inline bool operator<(const Dual& x, double c) { return x.v < c; }
inline bool operator<=(const Dual& x, double c) { return x.v <= c; }
inline bool operator>(const Dual& x, double c) { return x.v > c; }
inline bool operator>=(const Dual& x, double c) { return x.v >= c; }

// The frame's exponential gives the value; the slope of e^x is that same value.
using ::CorrectlyRoundedExp;
inline Dual CorrectlyRoundedExp(const Dual& x)
{
    const double e = ::CorrectlyRoundedExp(x.v);
    return Scale(e, e, x);
}

// sqrt(x)' = x' / (2 sqrt(x))
inline Dual sqrt(const Dual& x)
{
    const double r = std::sqrt(x.v);
    return Scale(r, 1.0 / (2.0 * r), x);
}

// The canonical NaN for a NaN value, its tangents NaN with it; anything else unchanged.
inline Dual CanonicalNaN(const Dual& x)
{
    if (x.v == x.v)
        return x;
    Dual r(CanonicalNaN(x.v));
    for (int k = 0; k < slopeCount; ++k)
        r.d[k] = r.v;
    return r;
}

} // namespace talvo

#endif
