// The frame's exponential against MPFR's correctly rounded exp, bit for bit: millions of
// arguments over the whole range and, densely, over the range the plug-ins feed it, every
// threshold with its neighbours, and the tables the exponential is built from.
#include "correctly_rounded_exp.h"
#include "same_bits.h"
#include "exp_table.h"
#include "mpfr_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

double FromBits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

// Checks `count` arguments from `next`; reports the first few failures with %a.
template <class Next> void Sweep(const char* what, long count, Next next)
{
    long failures = 0;
    for (long i = 0; i < count; ++i) {
        const double x = next();
        const double got = CorrectlyRoundedExp(x), want = MpfrExp(x);
        if (!SameBits(got, want) && ++failures <= 10)
            ADD_FAILURE() << what << ": exp(" << testing::PrintToString(x) << ") "
                          << [&] {
                                 char t[120];
                                 std::snprintf(t, sizeof t, "x %a: wanted %a, got %a", x, want, got);
                                 return std::string(t);
                             }();
    }
    EXPECT_EQ(failures, 0) << what << ": " << failures << " of " << count << " misrounded";
}

TEST(ExpMpfr, WholeRangeByBitPattern)
{
    // Every exponent alike: uniform over the bit patterns of [-746, 710], both signs.
    std::mt19937_64 random(1);
    Sweep("bit patterns", 3000000, [&] {
        for (;;) {
            const double x = FromBits(random());
            if (x > -746 && x < 710)
                return x;
        }
    });
}

TEST(ExpMpfr, WholeRangeByValue)
{
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> in(-745.2, 709.8);
    Sweep("values", 2000000, [&] { return in(random); });
}

TEST(ExpMpfr, PluginRangeDensely)
{
    // The roundabouts' exponents lie in about [-2, 0]; the RvL curves' in [-1, 709.8].
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> near(-2.0, 1.0), far(0.6, 709.8);
    Sweep("plug-in range", 3000000, [&] { return near(random); });
    Sweep("RvL upper range", 1000000, [&] { return far(random); });
    // Every consecutive double around the switch points' exponents: 600 * 0.0011, 600 * 0.0012.
    for (double centre : {600 * 0x1.205bc01a36e2fp-10, 600 * 0x1.3a92a30553261p-10, 0.0}) {
        double x = centre;
        for (int i = 0; i < 20000; ++i)
            x = std::nextafter(x, -1.0);
        Sweep("consecutive doubles", 40000, [&] { return x = std::nextafter(x, 2.0); });
    }
}

TEST(ExpMpfr, ThresholdsAndNeighbours)
{
    const double edges[] = {
        0x1.62e42fefa39efp+9,  0x1.62e42fefa39f0p+9,  -0x1.74910d52d3052p+9,
        -0x1.74910d52d3051p+9, -0x1.6232bdd7abcd2p+9, -0x1.625p+9, -0x1.7p+9,
        0x1p-54,  -0x1p-54, 0x1p-53, -0x1p-53, 0x1p-1022, 0x1p-1074, 0.0, -0.0,
        0x1.62e42fefa39efp-8, -0x1.62e42fefa39efp-8, 0x1.62e42fefa39efp-9,
    };
    for (double edge : edges) {
        double x = edge;
        for (int i = 0; i < 500; ++i)
            x = std::nextafter(x, -INFINITY);
        Sweep("threshold", 1000, [&] { return x = std::nextafter(x, INFINITY); });
    }
    EXPECT_TRUE(std::isinf(CorrectlyRoundedExp(INFINITY)));
    EXPECT_TRUE(SameBits(CorrectlyRoundedExp(-INFINITY), 0.0));
    EXPECT_TRUE(std::isnan(CorrectlyRoundedExp(NAN)));
    EXPECT_TRUE(SameBits(CorrectlyRoundedExp(0x1.62e42fefa39f0p+9), INFINITY));
    EXPECT_TRUE(SameBits(CorrectlyRoundedExp(-0x1.74910d52d3052p+9), 0.0));
    EXPECT_TRUE(SameBits(CorrectlyRoundedExp(-0x1.74910d52d3051p+9), 0x1p-1074));
}

TEST(ExpMpfr, SubnormalResultsEveryGridStep)
{
    // Arguments whose e^x sweeps the whole subnormal range, each grid size of rounding.
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> in(-745.2, -708.3);
    Sweep("subnormal results", 1000000, [&] { return in(random); });
}

// The tables are written by a generator; check them against MPFR at 300 bits.
double RelativeErrorLog2(const double* parts, int n, mpfr_srcptr exact)
{
    mpfr_t sum, d;
    mpfr_inits2(300, sum, d, (mpfr_ptr)0);
    mpfr_set_zero(sum, 1);
    for (int i = 0; i < n; ++i)
        mpfr_add_d(sum, sum, parts[i], MPFR_RNDN);
    mpfr_sub(d, sum, exact, MPFR_RNDN);
    mpfr_div(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    double bits = -1e9;
    if (!mpfr_zero_p(d)) {
        mpfr_log2(d, d, MPFR_RNDN);
        bits = mpfr_get_d(d, MPFR_RNDN);
    }
    mpfr_clears(sum, d, (mpfr_ptr)0);
    return bits;
}

TEST(ExpTables, MatchTheirDefinitions)
{
    mpfr_t v;
    mpfr_init2(v, 300);
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 128, MPFR_RNDN);
    EXPECT_LT(RelativeErrorLog2(expLn2By128, 4, v), -180) << "ln2/128";
    for (int j = 0; j < 128; ++j) {
        mpfr_set_ui(v, static_cast<unsigned>(j), MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_ui_pow(v, 2, v, MPFR_RNDN);
        EXPECT_LT(RelativeErrorLog2(expTwoPowers[j], 3, v), -158) << "2^(" << j << "/128)";
    }
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (int n = 0; n < 14; ++n) {
        if (n > 0)
            mpfr_div_ui(v, v, static_cast<unsigned>(n), MPFR_RNDN);
        EXPECT_LT(RelativeErrorLog2(expInverseFactorials[n], 3, v), -158) << "1/" << n << "!";
    }
    // The pieces of ln2/128 that multiply k exactly have at most 35 significant bits.
    for (int i = 0; i < 2; ++i) {
        int e;
        const double m = std::frexp(expLn2By128[i], &e);
        EXPECT_EQ(std::ldexp(m, 35), std::trunc(std::ldexp(m, 35))) << "piece " << i;
    }
    mpfr_clear(v);
}

} // namespace
