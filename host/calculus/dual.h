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

// The inputs a derivative can be taken with respect to: Calc's continuous read inputs.
constexpr int slopeCount = 6;

// A value and N tangents: N is the number of inputs whose derivatives are carried along (all
// slopeCount of them, or the one a caller asks for: each costs about a value's arithmetic).
template <int N>
struct Dual {
    double v = 0.0;
    double d[N] = {};

    Dual() = default;
    explicit Dual(double value) : v(value) {}
    // An input itself: value x, tangent 1 in its own slot.
    static Dual Input(double x, int slot)
    {
        Dual r(x);
        r.d[slot] = 1.0;
        return r;
    }
};

inline double ValueOf(double x) { return x; }
template <int N>
double ValueOf(const Dual<N>& x)
{
    return x.v;
}

// r.v = value; r.d[k] = a * x.d[k] + b * y.d[k]
template <int N>
Dual<N> Combine(double value, double a, const Dual<N>& x, double b, const Dual<N>& y)
{
    Dual<N> r(value);
    for (int k = 0; k < N; ++k)
        r.d[k] = a * x.d[k] + b * y.d[k];
    return r;
}
// r.v = value; r.d[k] = a * x.d[k]
template <int N>
Dual<N> Scale(double value, double a, const Dual<N>& x)
{
    Dual<N> r(value);
    for (int k = 0; k < N; ++k)
        r.d[k] = a * x.d[k];
    return r;
}

template <int N>
Dual<N> operator+(const Dual<N>& x, const Dual<N>& y)
{
    return Combine(x.v + y.v, 1.0, x, 1.0, y);
}
template <int N>
Dual<N> operator-(const Dual<N>& x, const Dual<N>& y)
{
    return Combine(x.v - y.v, 1.0, x, -1.0, y);
}
template <int N>
Dual<N> operator*(const Dual<N>& x, const Dual<N>& y)
{
    return Combine(x.v * y.v, y.v, x, x.v, y);
}
// (x / y)' = (x' - q y') / y with q = x / y
template <int N>
Dual<N> operator/(const Dual<N>& x, const Dual<N>& y)
{
    const double q = x.v / y.v;
    Dual<N> r(q);
    for (int k = 0; k < N; ++k)
        r.d[k] = (x.d[k] - q * y.d[k]) / y.v;
    return r;
}

template <int N>
Dual<N> operator+(const Dual<N>& x, double c)
{
    return Scale(x.v + c, 1.0, x);
}
template <int N>
Dual<N> operator+(double c, const Dual<N>& x)
{
    return Scale(c + x.v, 1.0, x);
}
template <int N>
Dual<N> operator-(const Dual<N>& x, double c)
{
    return Scale(x.v - c, 1.0, x);
}
template <int N>
Dual<N> operator-(double c, const Dual<N>& x)
{
    return Scale(c - x.v, -1.0, x);
}
template <int N>
Dual<N> operator*(const Dual<N>& x, double c)
{
    return Scale(x.v * c, c, x);
}
template <int N>
Dual<N> operator*(double c, const Dual<N>& x)
{
    return Scale(c * x.v, c, x);
}
template <int N>
Dual<N> operator/(const Dual<N>& x, double c)
{
    return Scale(x.v / c, 1.0 / c, x);
}
template <int N>
Dual<N> operator/(double c, const Dual<N>& x)
{
    const double q = c / x.v;
    return Scale(q, -q / x.v, x);
}

template <int N>
bool operator<(const Dual<N>& x, double c)
{
    return x.v < c;
}
template <int N>
bool operator<=(const Dual<N>& x, double c)
{
    return x.v <= c;
}
template <int N>
bool operator>(const Dual<N>& x, double c)
{
    return x.v > c;
}
template <int N>
bool operator>=(const Dual<N>& x, double c)
{
    return x.v >= c;
}

// The frame's exponential gives the value; the slope of e^x is that same value.
using ::CorrectlyRoundedExp;
template <int N>
Dual<N> CorrectlyRoundedExp(const Dual<N>& x)
{
    const double e = ::CorrectlyRoundedExp(x.v);
    return Scale(e, e, x);
}

// sqrt(x)' = x' / (2 sqrt(x))
template <int N>
Dual<N> sqrt(const Dual<N>& x)
{
    const double r = std::sqrt(x.v);
    return Scale(r, 1.0 / (2.0 * r), x);
}

// The canonical NaN for a NaN value, its tangents NaN with it; anything else unchanged.
template <int N>
Dual<N> CanonicalNaN(const Dual<N>& x)
{
    if (x.v == x.v)
        return x;
    Dual<N> r(CanonicalNaN(x.v));
    for (int k = 0; k < N; ++k)
        r.d[k] = r.v;
    return r;
}

} // namespace talvo

#endif
