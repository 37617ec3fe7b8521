// Writes exp_cases.txt: arguments whose e^x lies unusually close to a midpoint between two
// doubles (where a rounding test must be sure of many more bits than 53), the thresholds of
// overflow, underflow and the subnormals, and special values, each with its correctly rounded
// result from MPFR.
//
//     c++ -O2 hard_cases.cpp -lmpfr -lgmp -o hard_cases && ./hard_cases > exp_cases.txt
//
// The close cases are found by inversion: pick a midpoint y between two doubles near e^x0, take
// x = the double nearest ln(y); then e^x = y e^(x - ln y) misses y by about |x - ln y|, at most
// half an ulp of x, which for small |x| is far below an ulp of y. Of many such x per binade the
// closest are kept. Below 2^-1022 the same is done with the midpoints of the subnormal grid.
#include "mpfr_exp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr mpfr_prec_t wide = 400;

// How far e^x lies from the nearest midpoint between doubles, in ulps of the result: the
// returned n means 2^-n ulp.
double Closeness(double x)
{
    const double r = MpfrExp(x);
    if (r == 0 || std::isinf(r))
        return 0;
    mpfr_t e, mid, d;
    mpfr_inits2(wide, e, mid, d, (mpfr_ptr)0);
    mpfr_set_d(e, x, MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    // ulp of r: the spacing of the doubles at r (2^-1074 below 2^-1022).
    int ex;
    std::frexp(r, &ex);
    const int ulpExp = std::max(ex - 53, -1074);
    // The midpoint on the side where e^x lies.
    mpfr_set_d(mid, r, MPFR_RNDN);
    mpfr_sub(d, e, mid, MPFR_RNDN);
    const int side = mpfr_sgn(d);
    mpfr_set_ui_2exp(d, 1, ulpExp - 1, MPFR_RNDN); // half an ulp
    if (side < 0)
        mpfr_sub(mid, mid, d, MPFR_RNDN);
    else
        mpfr_add(mid, mid, d, MPFR_RNDN);
    mpfr_sub(d, e, mid, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_div_2si(d, d, ulpExp, MPFR_RNDN);
    double n = 1e9; // an exact midpoint: none exists for x != 0
    if (!mpfr_zero_p(d)) {
        mpfr_log2(d, d, MPFR_RNDN);
        n = -mpfr_get_d(d, MPFR_RNDN);
    }
    mpfr_clears(e, mid, d, (mpfr_ptr)0);
    return n;
}

// The double nearest ln(y) for y = m + half a spacing, m = the double nearest e^x0.
double InverseOfMidpoint(double x0, int direction)
{
    const double m = MpfrExp(x0);
    int ex;
    std::frexp(m, &ex);
    const int ulpExp = std::max(ex - 53, -1074);
    mpfr_t y;
    mpfr_init2(y, wide);
    mpfr_set_d(y, m, MPFR_RNDN);
    mpfr_t h;
    mpfr_init2(h, wide);
    mpfr_set_si_2exp(h, direction, ulpExp - 1, MPFR_RNDN); // half an ulp
    mpfr_add(y, y, h, MPFR_RNDN);
    mpfr_log(y, y, MPFR_RNDN);
    const double x = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clears(y, h, (mpfr_ptr)0);
    return x;
}

struct Case {
    double x;
    double closeness;
};

void Print(const Case& c, const char* why)
{
    std::printf("%-26a %-26a %s", c.x, MpfrExp(c.x), why);
    if (c.closeness > 0)
        std::printf(", 2^-%.0f ulp from a midpoint", std::floor(c.closeness));
    std::printf("\n");
}

} // namespace

int main()
{
    std::mt19937_64 random(20261222);

    std::printf("# x, then e^x correctly rounded; hex doubles, one case a row.\n");
    std::printf("# Made by hard_cases.cpp (MPFR); see there.\n");

    // Close cases by inversion, the best few per binade of |x| from 2^-53 to 2^9, both signs.
    for (int b = -53; b <= 9; ++b) {
        for (int sign : {1, -1}) {
            std::vector<Case> best;
            std::uniform_real_distribution<double> in(std::ldexp(1.0, b), std::ldexp(2.0, b));
            for (int i = 0; i < 10000; ++i) {
                const double x0 = sign * in(random);
                if (x0 > 709.7 || x0 < -745)
                    continue;
                const double x = InverseOfMidpoint(x0, (i & 1) ? 1 : -1);
                const double c = Closeness(x);
                best.push_back({x, c});
                for (size_t k = best.size() - 1; k > 0 && best[k].closeness > best[k - 1].closeness; --k)
                    std::swap(best[k], best[k - 1]);
                if (best.size() > 3)
                    best.pop_back();
            }
            for (const Case& c : best)
                Print(c, "close");
        }
    }
    // Midpoints of the subnormal grid: k + 1/2 times 2^-1074.
    for (double k : {0.5, 1.5, 2.5, 3.5, 100.5, 65535.5, 0x1p51 + 0.5, 0x1p52 - 0.5}) {
        mpfr_t y;
        mpfr_init2(y, wide);
        mpfr_set_d(y, k, MPFR_RNDN);
        mpfr_mul_2si(y, y, -1074, MPFR_RNDN);
        mpfr_log(y, y, MPFR_RNDN);
        const double x = mpfr_get_d(y, MPFR_RNDN);
        mpfr_clear(y);
        for (double v : {std::nextafter(x, -1e9), x, std::nextafter(x, 1e9)})
            Print({v, Closeness(v)}, "subnormal midpoint");
    }
    // Thresholds and special values, with their neighbours.
    const double edges[] = {
        0x1.62e42fefa39efp+9,  // largest x with a finite e^x
        -0x1.74910d52d3052p+9, // largest x whose e^x rounds to 0
        -0x1.6232bdd7abcd2p+9, // about ln(2^-1022): e^x leaves the normal doubles
        0x1p-54, -0x1p-54, 0x1p-53, -0x1p-53, 0x1p-52, 0x1.62e42fefa39efp-1, 1.0, -1.0,
        0x1.62e42fefa39efp-8, // about ln2/128, a step of the reduction
    };
    for (double x : edges)
        for (double v : {std::nextafter(x, -1e9), x, std::nextafter(x, 1e9)})
            Print({v, Closeness(v)}, "threshold");
    const double specials[] = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, -0x1p-1022,
                               0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023, INFINITY,
                               -INFINITY, NAN};
    for (double x : specials)
        Print({x, 0}, "special");
}
