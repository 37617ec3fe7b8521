/*
** e^x correctly rounded to nearest, in double arithmetic alone.
**
** Reduction: x = k ln2/128 + r, k = 128 e + j, 0 <= j < 128, |r| <= ln2/256 (plus a hair, since
** k comes from a rounded product), so e^x = 2^e 2^(j/128) e^r with the mantissa
** 2^(j/128) e^r in [0.997, 2). The pieces of ln2/128 make r exact to 2^-160 absolute.
**
** Fast path: e^r = 1 + rh + q with q, the rest of the Taylor polynomial of degree 7, in double
** (truncation r^8/8! < 2^-82, rounding below 2^-68.9: q < 2^-18); then times 2^(j/128) = t as a
** double-double whose high part has 26 bits, so that its product with the high bits of rh is
** exact. The mantissa h + l is within 2^-68.1 t <= 2^-67.1 of the true one (q's error and three
** roundings of the low sum, each below 2^-71 t). The rounding test takes 2^-66: if no midpoint
** between doubles lies within that of h + l, the double nearest it is the double nearest e^x.
** About one argument in 2^13 fails the test.
**
** Accurate path, for those: the same steps in triple-double arithmetic with the polynomial of
** degree 13, relative error below 2^-135, and a final rounding decided by exact comparisons.
** A double x for which this could misround would need e^x within 2^-135 of a midpoint between
** two doubles, 2^-82 of an ulp. If the bits of e^x beyond the 53rd behave as random, fewer than
** 2^-18 such x are to be expected among the 2^63 doubles with a result neither 1, 0 nor
** infinite; the closest cases derived for the tests (tests/exp/hard_cases.cpp) lie 2^-55 ulp
** from a midpoint, 2^-44 ulp in the subnormal range.
**
** Results below 2^-1022 are rounded once, to the subnormal grid, not first to 53 bits. No step
** depends on FMA, a wider format or the floating-point environment; every operation is an
** IEEE double operation rounded to nearest, so every target returns the same bits.
*/
#include "correctly_rounded_exp.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "exp_table.h"

namespace {

/* Largest x with a finite e^x, and the largest x whose e^x rounds to +0 (below 2^-1075). */
constexpr double overflowBound = 0x1.62e42fefa39efp+9;   /* 709.78271289338397 */
constexpr double underflowBound = -0x1.74910d52d3052p+9; /* -745.13321910194122 */
/* Below this |x|, e^x rounds to 1: |e^x - 1| < 2^-54 is less than half an ulp on either side. */
constexpr double unityBound = 0x1p-54;
/* Adding it rounds a double of magnitude below 2^51 to an integer, which the low bits hold. */
constexpr double roundingShift = 0x1.8p+52;
/* Bound on the fast path's error, absolute on the mantissa in [0.997, 2). */
constexpr double fastPathError = 0x1p-66;
/* Adding it rounds a double below 2^-8 in magnitude to a multiple of 2^-34. */
constexpr double splitShift = 0x1.8p+18;

double FromBits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

uint64_t ToBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

/* 2^n for -1022 <= n <= 1023. */
double TwoTo(int n) { return FromBits(static_cast<uint64_t>(n + 1023) << 52); }

/* s + e = a + b exactly. */
void TwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

/* s + e = a + b exactly, for |a| >= |b| or a == 0. */
void FastTwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    e = b - (s - a);
}

/* Veltkamp's split: a = hi + lo, each with at most 26 significant bits (|a| < 2^995). */
void Split(double a, double& hi, double& lo)
{
    const double t = 0x1.0000002p+27 * a; /* 2^27 + 1 */
    hi = t - (t - a);
    lo = a - hi;
}

/* p + e = a * b exactly (Dekker), without FMA. */
void TwoProduct(double a, double b, double& p, double& e)
{
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    p = a * b;
    e = (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

/* A number h + m + l with |m| <= ulp(h), |l| <= ulp(m), roughly: 159 bits. */
struct Triple {
    double h, m, l;
};

Triple Renormalize(double a, double b, double c)
{
    TwoSum(b, c, b, c);
    TwoSum(a, b, a, b);
    TwoSum(b, c, b, c);
    return {a, b, c};
}

Triple Add(const Triple& a, const Triple& b)
{
    double h, e0, m, e1, t;
    TwoSum(a.h, b.h, h, e0);
    TwoSum(a.m, b.m, m, e1);
    TwoSum(m, e0, m, t);
    return Renormalize(h, m, ((a.l + b.l) + e1) + t);
}

Triple Multiply(const Triple& a, const Triple& b)
{
    double h, e0, p1, e1, p2, e2, m, t;
    TwoProduct(a.h, b.h, h, e0);
    TwoProduct(a.h, b.m, p1, e1);
    TwoProduct(a.m, b.h, p2, e2);
    double l = (((a.h * b.l + a.m * b.m) + a.l * b.h) + e1) + e2;
    TwoSum(p1, p2, m, t);
    l += t;
    TwoSum(m, e0, m, t);
    l += t;
    return Renormalize(h, m, l);
}

/* The integer nearest to v for |v| < 2^51 (ties to even). */
double RoundToInteger(double v) { return (v + roundingShift) - roundingShift; }

/*
** Rounds 2^e m once to the nearest double, for a mantissa m in [0.99, 2] given as h + l + c
** (|l| < 2^-16 h, |c| <= ulp(l)) that lies within `error` of the true one. Candidates are q, the
** double or (below 2^-1021, where the doubles are the multiples of 2^-1074, in the mantissa's
** scale the multiples of g = 2^(-1074 - e)) the grid point nearest h + l, and its neighbours
** q + up and q - down. The distances to the midpoints between them are formed from exact parts,
** so their signs are right even when m is within a few ulps of l of a midpoint. Returns false
** when a midpoint lies within `error` of h + l + c; result is then q, scaled.
*/
bool RoundScaled(int e, double h, double l, double c, double error, double& result)
{
    double q, up, down;
    if (e > -1022) {
        q = h + l;
        const uint64_t bits = ToBits(q);
        up = FromBits((bits & 0x7ff0000000000000) - (uint64_t{52} << 52)); /* ulp(q) */
        down = (bits & 0x000fffffffffffff) == 0 ? 0.5 * up : up;
    } else {
        up = down = FromBits(static_cast<uint64_t>(-e - 51) << 52);
        const double shift = roundingShift * up;
        q = ((h + l) + shift) - shift;
    }
    double rest, restLow; /* rest + restLow = h + l - q exactly: h - q is exact */
    TwoSum(h - q, l, rest, restLow);
    const double aboveMidpoint = ((rest - 0.5 * up) + restLow) + c;
    const double belowMidpoint = ((rest + 0.5 * down) + restLow) + c;
    bool decided = true;
    if (aboveMidpoint - error > 0.0)
        q += up;
    else if (belowMidpoint + error < 0.0)
        q -= down;
    else
        decided = aboveMidpoint + error < 0.0 && belowMidpoint - error > 0.0;
    /* Both scalings are exact: 2^1024 and 2^-1075 are not doubles, so they take two steps. */
    if (e > 1023)
        result = (q * 2.0) * TwoTo(e - 1);
    else if (e > -1022)
        result = q * TwoTo(e);
    else
        result = (q * 0x1p-600) * TwoTo(e + 600);
    return decided;
}

/* The slow, sure path: the steps of the fast path in triple-double arithmetic, the polynomial to
** degree 13 (truncation below 2^-150), each operation within 2^-150 relative: the mantissa to
** better than 2^-140, and its rounding decided exactly. */
double AccurateExp(double x, double k, int e, int j)
{
    const double* c = expLn2By128;
    double s0, s1, p3, e3;
    TwoSum(x - k * c[0], -(k * c[1]), s0, s1); /* x - k c0 and k c1 are exact */
    TwoProduct(k, c[2], p3, e3);
    const Triple r = Add(Renormalize(s0, s1, 0.0), Renormalize(-p3, -e3, -(k * c[3])));

    const double* f = expInverseFactorials[13];
    Triple p = {f[0], f[1], f[2]};
    for (int n = 12; n >= 0; --n) {
        f = expInverseFactorials[n];
        p = Add(Multiply(p, r), Triple{f[0], f[1], f[2]});
    }
    const double* t = expTwoPowers[j];
    const Triple m = Multiply(p, Triple{t[0], t[1], t[2]});
    double result;
    RoundScaled(e, m.h, m.m, m.l, 0.0, result); /* undecided only on an exact midpoint: none */
    return result;
}

/* The rare cases of the fast path: a subnormal or nearly overflowing result, or a failed
** rounding test. */
double SlowExp(double x, double k, int e, int j, double h, double l)
{
    double result;
    if (RoundScaled(e, h, l, 0.0, fastPathError, result))
        return result;
    return AccurateExp(x, k, e, j);
}

/* e^x for 2^-54 <= |x| <= 745.13. */
double MainExp(double x)
{
    const double k = RoundToInteger(x * expInvLn2By128); /* |k| < 2^18 */
    const int ki = static_cast<int>(k);
    const int j = ki & 127;
    const int e = (ki - j) / 128;

    /* r = rh + rl = x - k ln2/128 to 2^-100: x - k c0 and k c1 are exact. */
    const double* c = expLn2By128;
    double rh, rl;
    TwoSum(x - k * c[0], -(k * c[1]), rh, rl);
    rl -= k * c[2];

    /* e^r = 1 + rh + q, q = rl + rh^2/2 + ... + rh^7/7! to 2^-68.9 (q < 2^-18), in Estrin's
    ** scheme to keep the chain of dependent operations short. */
    const double* f = &expInverseFactorials[0][0];
    const double c3 = f[3 * 3], c4 = f[4 * 3], c5 = f[5 * 3], c6 = f[6 * 3], c7 = f[7 * 3];
    const double rr = rh * rh;
    const double p = (0.5 + rh * c3) + (rr * (c4 + rh * c5) + (rr * rr) * (c6 + rh * c7));
    const double q = rl + rr * p;

    /* (t0 + t1)(1 + rh + q) = h + l, with t0 of 26 bits: t0 rh = t0 r1 + t0 r2, where r1, rh
    ** rounded to a multiple of 2^-34, has at most 26 bits, so t0 r1 is exact. q, known last,
    ** is multiplied by t = t0 + t1 rounded (within 2^-53 t, so t q within 2^-71). */
    const double t0 = expTwoPowersShort[j][0], t1 = expTwoPowersShort[j][1];
    const double r1 = (rh + splitShift) - splitShift;
    const double r2 = rh - r1;
    double h, he;
    FastTwoSum(t0, t0 * r1, h, he);
    const double l = (he + (t0 * r2 + t1 * (1.0 + rh))) + (t0 + t1) * q;

    if (e > -1022 && e < 1024) {
        const double up = h + (l + fastPathError);
        const double down = h + (l - fastPathError);
        if (up == down)
            return up * TwoTo(e);
    }
    return SlowExp(x, k, e, j, h, l);
}

/* The special values and the ends of the range. */
double EdgeExp(double x)
{
    if (!(x <= overflowBound))
        return x + std::numeric_limits<double>::infinity(); /* NaN stays NaN */
    if (x <= underflowBound)
        return 0.0;
    if (x < unityBound && x > -unityBound)
        return 1.0 + x;
    return MainExp(x);
}

} // namespace

double CorrectlyRoundedExp(double x)
{
    /* One unsigned comparison of |x|'s bits sends every x outside 2^-54 <= |x| < 708 aside. */
    const uint64_t magnitude = ToBits(x) & 0x7fffffffffffffff;
    if (magnitude - ToBits(unityBound) >= ToBits(708.0) - ToBits(unityBound))
        return EdgeExp(x);
    return MainExp(x);
}
