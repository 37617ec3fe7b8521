/*
** e^x correctly rounded to nearest, in double arithmetic alone.
**
** Reduction: x = k ln2/512 + r, k = 512 e + j, 0 <= j < 512, |k| < 2^20, |r| <= (1/2 + 2^-33)
** ln2/512 < 2^-10.52 (k comes from a rounded product), so e^x = 2^e T e^r with T = 2^(j/512)
** and the mantissa m = T e^r in [0.9993, 1.9987]. With c0 = ln2/512 rounded, rh = x - k c0 is
** exact (both are multiples of 2^-63 and the difference is below 2^-10.5); with c1, c0's first
** 33 bits, and c2 = ln2/512 - c1 rounded, rl = (k c0 rounded - k c1) - k c2 rounded is below
** 2^-43, both subtractions exact: r = rh + rl within 2^-77 + 2^-78.3 (k c2's rounding, c2's).
**
** Fast path, for |x| < 672, where -970 <= e <= 969. Errors absolute on m, u = 2^-53:
**   e^rh = 1 + rh + rh^2 (1/2 + rh/6) + rh^4 (1/24 + rh/120) + ep, |ep| <= rh^6/720 e^|rh|
**         < 2^-72.66; e^rh (e^rl - 1) = rl (1 + rh + rh^2/2) + er, |er| < 2^-77;
**   T = t0 + t1 + et, t0 with 26 significant bits, |t1| <= 2^-26, |et| <= 2^-79, t = t0 + t1
**         rounded; rh = r1 + r2, r1 a multiple of 2^-27 of at most 17 bits and |r2| <= 2^-28, so
**         t0 r1 is exact and so is h = t0 + t0 r1, a multiple of 2^-52 below 2;
**   l = ((t1 + t rl) (1 + rh) + t0 r2) + B, B = (t rh^2) q, q = ((1/2 + rl/2) + rh/6) +
**         rh^2 (1/24 + rh/120), each rounded as written: B carries t rh^2 rl/2, the rest of
**         t rl (1 + rh + rh^2/2);
**   m - h - l: T ep 2^-71.66, B's six roundings (6u |B|, |B| < 2^-21.05: rh^2, t rh^2, the
**         product, and q's three sums near 1/2, each within 2^-54 of q) 2^-71.47, t - T on the
**         terms after rh (< 2^-22.04) 2^-75, the three sums (below 2^-25.9, 2^-25.3 and
**         2^-20.97) 2^-79 + 2^-79 + 2^-74, the reduction (times m) 2^-75.6, T er 2^-76,
**         (t1 + t rl) (1 + rh) 2^-78, et 2^-79, t0 r2 2^-81, t rl and q's other roundings
**         below 2^-85: in all below 1.65 2^-71.
** The rounding test adds and subtracts fastPathError = 2^-70 to l, which rounds within 2^-74:
** h + (l - 2^-70) <= m <= h + (l + 2^-70), rounding is monotonic, so when the two sides round
** to the same double, so do m and h + l, which lie between them, and that double is the
** result's mantissa. The fast path then adds e to its exponent field, an integer addition of
** the pattern, exact as the result is normal: no multiplication by 2^e, neither of the result
** nor of the table values. About one argument in 2^17 fails the test.
**
** Accurate path, for those: the same steps in triple-double arithmetic with 2^(j/128) and the
** polynomial of degree 13, relative error below 2^-135, and a final rounding decided by exact
** comparisons. A double x for which this could misround would need e^x within 2^-135 of a
** midpoint between two doubles, 2^-82 of an ulp. If the bits of e^x beyond the 53rd behave as
** random, fewer than 2^-18 such x are to be expected among the 2^63 doubles with a result
** neither 1, 0 nor infinite; the closest cases derived for the tests (tests/exp/hard_cases.cpp)
** lie 2^-55 ulp from a midpoint, 2^-44 ulp in the subnormal range.
**
** Results below 2^-1022 are rounded once, to the subnormal grid, not first to 53 bits, and
** their bits are assembled as an integer, so that no operation has a subnormal result. No step
** depends on FMA, a wider format or the floating-point environment; every operation is an IEEE
** double operation rounded to nearest, so every target returns the same bits.
*/
#include "correctly_rounded_exp.h"

#include "bits.h"
#include "exp_table.h"

#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TALVO_EXP_SSE2 1
#endif

/* The fast path's steps are one function for its two callers, but must be inlined into the hot
** one: returned through memory, its results would wait on stores and loads. The rare paths stay
** out of line, so that the hot one needs no stack frame. */
#if defined(__GNUC__)
#define TALVO_EXP_INLINE inline __attribute__((always_inline))
#define TALVO_EXP_COLD __attribute__((noinline))
#elif defined(_MSC_VER)
#define TALVO_EXP_INLINE __forceinline
#define TALVO_EXP_COLD __declspec(noinline)
#else
#define TALVO_EXP_INLINE inline
#define TALVO_EXP_COLD
#endif

namespace {

/* Largest x with a finite e^x, and the largest x whose e^x rounds to +0 (below 2^-1075). */
constexpr double overflowBound = 0x1.62e42fefa39efp+9;   /* 709.78271289338397 */
constexpr double underflowBound = -0x1.74910d52d3052p+9; /* -745.13321910194122 */
/* The high 32 bits of 672, the bound of the fast path's |x|. Below 2^-54 (zero and the
** subnormals included) the fast path has k = 0, h = 1 and l within 2^-70 of x, and its test
** passes with 1, the double nearest e^x there, so no comparison sends them aside. */
constexpr uint32_t fastHigh = 0x40850000;
/* Adding it rounds a double of magnitude below 2^51 to an integer, which the low bits hold. */
constexpr double roundingShift = 0x1.8p+52;
/* Bound on the fast path's error, absolute on the mantissa in [0.9993, 1.9987]. */
constexpr double fastPathError = 0x1p-70;
/* Adding it rounds a double below 2^-10 in magnitude to a multiple of 2^-27. */
constexpr double splitShift = 0x1.8p+25;

#ifdef TALVO_EXP_SSE2
/* d's pattern in the low lane of an SSE register, the high lane unspecified: no instruction
** with GCC, where _mm_set_sd would clear the high lane with one. (Clang's back end cannot tie
** a double to a vector operand; it needs no help.) */
TALVO_EXP_INLINE __m128i Lane(double d)
{
#if defined(__GNUC__) && !defined(__clang__)
    __m128d v;
    asm("" : "=x"(v) : "0"(d));
    return _mm_castpd_si128(v);
#else
    return _mm_castpd_si128(_mm_set_sd(d));
#endif
}
#endif

/* 2^n for -1022 <= n <= 1023, built in an SSE register where there is one: on i686 a 64-bit
** integer would be written to memory in two halves and read back whole, which waits for both. */
TALVO_EXP_INLINE double TwoTo(int n)
{
#ifdef TALVO_EXP_SSE2
    return _mm_cvtsd_f64(_mm_castsi128_pd(_mm_slli_epi64(_mm_cvtsi32_si128(n + 1023), 52)));
#else
    return talvo::DoubleOf(static_cast<uint64_t>(n + 1023) << 52);
#endif
}

/* m 2^e for k = 512 e + j in the low bits of kShifted = 0x1.8p52 + k, when m and m 2^e are
** normal and positive: the low 21 bits of kShifted's pattern are k's, so shifting them up by 43
** leaves e, modulo 2^12, in the exponent field, and adding that to m's pattern adds e to its
** exponent (modulo 2^64, as a negative e needs). In the SSE registers that hold both, so that
** nothing waits for a transfer to an integer register and back. */
TALVO_EXP_INLINE double ScaleByQuotient(double m, double kShifted)
{
    constexpr uint64_t exponentField = 0xfff0000000000000;
#ifdef TALVO_EXP_SSE2
    const __m128i shifted = _mm_slli_epi64(Lane(kShifted), 43);
    const __m128i field = _mm_and_si128(shifted, _mm_set_epi64x(0, int64_t(exponentField)));
    return _mm_cvtsd_f64(_mm_castsi128_pd(_mm_add_epi64(Lane(m), field)));
#else
    return talvo::DoubleOf(talvo::BitsOf(m) + ((talvo::BitsOf(kShifted) << 43) & exponentField));
#endif
}

/* The low 32 bits of d's pattern, as a signed integer. */
TALVO_EXP_INLINE int32_t LowBits(double d)
{
#ifdef TALVO_EXP_SSE2
    return _mm_cvtsi128_si32(Lane(d));
#else
    return static_cast<int32_t>(static_cast<uint32_t>(talvo::BitsOf(d)));
#endif
}

/* The double whose pattern is a's minus b's, for a >= b >= 0. */
double BitsDifference(double a, double b)
{
#ifdef TALVO_EXP_SSE2
    return _mm_cvtsd_f64(_mm_castsi128_pd(
        _mm_sub_epi64(Lane(a), Lane(b))));
#else
    return talvo::DoubleOf(talvo::BitsOf(a) - talvo::BitsOf(b));
#endif
}

/* s + e = a + b exactly. */
TALVO_EXP_INLINE void TwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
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
        const uint64_t bits = talvo::BitsOf(q);
        up = talvo::DoubleOf((bits & 0x7ff0000000000000) - (uint64_t{52} << 52)); /* ulp(q) */
        down = (bits & 0x000fffffffffffff) == 0 ? 0.5 * up : up;
    } else {
        up = down = talvo::DoubleOf(static_cast<uint64_t>(-e - 51) << 52);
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

/* The slow, sure path, on its own reduction by ln2/128: the steps of the fast path in
** triple-double arithmetic, the polynomial to degree 13 (truncation below 2^-150), each
** operation within 2^-150 relative: the mantissa to better than 2^-140, and its rounding
** decided exactly. */
TALVO_EXP_COLD double AccurateExp(double x)
{
    const double k = RoundToInteger(x * expInvLn2By128); /* |k| < 2^18 */
    const int ki = static_cast<int>(k);
    const int j = ki & 127;
    const int e = (ki - j) / 128;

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
    const double* t = expTwoPowers128[j];
    const Triple m = Multiply(p, Triple{t[0], t[1], t[2]});
    double result;
    RoundScaled(e, m.h, m.m, m.l, 0.0, result); /* undecided only on an exact midpoint: none */
    return result;
}

/* e^x = 2^e (h + l), within 1.65 2^-71 2^e (see the top of this file); kShifted holds k in its
** low bits. */
struct Approximation {
    int e;
    double kShifted, h, l;
};

/* For |x| < 745.2, so that |k| < 2^20. */
TALVO_EXP_INLINE Approximation Approximate(double x)
{
    const double kShifted = x * expInvLn2By512 + roundingShift; /* k in the low bits */
    const double k = kShifted - roundingShift;
    const int32_t ki = LowBits(kShifted);
    const int j = ki & 511;
    const int e = ki >> 9; /* floor(k / 512): an arithmetic shift on every target we build */

    /* r = rh + rl = x - k ln2/512, rh = x - k c0 exactly, rl = (k c0 rounded - k c1) - k c2. */
    const double* c = expLn2By512;
    const double kc = k * c[0];
    const double rh = x - kc;
    const double rl = (kc - k * c[1]) - k * c[2];

    /* rh = r1 + r2, r1 a multiple of 2^-27 of at most 17 bits: t0 r1 and t0 + t0 r1 are exact. */
    const double t0 = expTwoPowers512Head[j], t1 = expTwoPowers512Tail[j];
    const double t = expTwoPowers512Sum[j]; /* t0 + t1 rounded */
    const double r1 = (rh + splitShift) - splitShift;
    const double r2 = rh - r1;

    /* t (e^r - 1 - rh) = t rh^2 q + t rl (1 + rh), q = (1/2 + rl/2) + rh/6 + rh^2 (1/24 + rh/120):
    ** one product by t rh^2, and rl's share of the quadratic term in q's leading coefficient. */
    const double* f = &expInverseFactorials[0][0];
    const double c3 = f[3 * 3], c4 = f[4 * 3], c5 = f[5 * 3];
    const double rr = rh * rh;
    const double onePlusR = 1.0 + rh;
    const double q = ((0.5 + 0.5 * rl) + rh * c3) + rr * (c4 + rh * c5);
    const double l = ((t1 + t * rl) * onePlusR + t0 * r2) + (t * rr) * q;
    return {e, kShifted, t0 + t0 * r1, l};
}

/* 2^e (h + l) for e < -1022, |h + l| < 2: the double nearest in the subnormal grid. In units of
** 2^-1074 the value is sum + sumLow (exact), sum rounded to the integer n, whose pattern is the
** result's. Its distance from n is rest + sumLow (exact), d rounded within 2^-54, the true one
** within fastPathError 2^(e + 1074) of that: the margin. Returns false when a half lies within
** the margin of d. */
bool RoundSubnormal(int e, double h, double l, double& result)
{
    const double s = TwoTo(e + 1074); /* e >= -1075 */
    double sum, sumLow;
    TwoSum(h * s, l * s, sum, sumLow); /* sum < 2^52 */
    double shifted = sum + 0x1p52;     /* 2^52 + n */
    const double rest = sum - (shifted - 0x1p52);
    const double d = rest + sumLow;
    const double margin = fastPathError * s + 0x1p-53;
    if (d - margin > 0.5)
        shifted += 1.0;
    else if (d + margin < -0.5)
        shifted -= 1.0;
    else if (!(d - margin > -0.5 && d + margin < 0.5))
        return false;
    result = BitsDifference(shifted, 0x1p52);
    return true;
}

/* e^x for 672 <= |x| <= 745.13: results near overflow or below 2^-969. */
double OuterExp(double x)
{
    const Approximation p = Approximate(x);
    double result;
    if (p.e > -1022 && p.e < 1024) {
        const double up = p.h + (p.l + fastPathError), down = p.h + (p.l - fastPathError);
        if (up == down)
            return (p.h + p.l) * TwoTo(p.e);
    } else if (p.e < -1022) {
        if (RoundSubnormal(p.e, p.h, p.l, result))
            return result;
    } else if (RoundScaled(p.e, p.h, p.l, 0.0, fastPathError, result)) {
        return result;
    }
    return AccurateExp(x);
}

/* The special values and the ends of the range. */
TALVO_EXP_COLD double EdgeExp(double x)
{
    if (!(x <= overflowBound))
        return x + std::numeric_limits<double>::infinity(); /* NaN stays NaN */
    if (x <= underflowBound)
        return 0.0;
    return OuterExp(x);
}

} // namespace

double CorrectlyRoundedExp(double x)
{
    /* One comparison of |x|'s high bits sends every x outside |x| < 672 aside. */
    const uint32_t high = static_cast<uint32_t>(talvo::BitsOf(x) >> 32) & 0x7fffffff;
    if (high >= fastHigh)
        return EdgeExp(x);
    /* -970 <= e <= 969 here: the result is normal. */
    const Approximation p = Approximate(x);
    /* up >= down always: equal when not above, which needs one ordered comparison. */
    const double up = p.h + (p.l + fastPathError);
    if (up <= p.h + (p.l - fastPathError))
        return ScaleByQuotient(up, p.kShifted);
    return AccurateExp(x);
}
