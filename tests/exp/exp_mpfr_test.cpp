// The frame's exponential against MPFR's correctly rounded exp, bit for bit: millions of
// arguments over the whole range and, densely, over the range the plug-ins feed it, every
// threshold with its neighbours, and the tables the exponential is built from.
#include "bits.h"
#include "correctly_rounded_exp.h"
#include "exp_table.h"
#include "mpfr_exp.h"
#include "same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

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
            const double x = talvo::DoubleOf(random());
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

// The number of significant bits of d: the pieces that must multiply k exactly have few.
int SignificantBits(double d)
{
    if (d == 0)
        return 0;
    int e;
    double m = std::frexp(std::fabs(d), &e);
    int bits = 0;
    while (m != 0) {
        m = m * 2 - std::trunc(m * 2);
        ++bits;
    }
    return bits;
}

TEST(ExpTables, FastPathMatchesItsDefinitions)
{
    mpfr_t v, d;
    mpfr_inits2(300, v, d, (mpfr_ptr)0);
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 512, MPFR_RNDN);
    EXPECT_EQ(expLn2By512[0], mpfr_get_d(v, MPFR_RNDN)) << "ln2/512, the nearest double";
    EXPECT_LE(SignificantBits(expLn2By512[1]), 33) << "its head";
    EXPECT_EQ(expLn2By512[1], std::ldexp(std::round(std::ldexp(expLn2By512[0], 42)), -42));
    EXPECT_LT(RelativeErrorLog2(&expLn2By512[1], 2, v), -88) << "head and rest";
    mpfr_ui_div(d, 1, v, MPFR_RNDN);
    EXPECT_EQ(expInvLn2By512, mpfr_get_d(d, MPFR_RNDN)) << "512/ln2";
    for (int j = 0; j < 512; ++j) {
        mpfr_set_ui(v, static_cast<unsigned>(j), MPFR_RNDN);
        mpfr_div_ui(v, v, 512, MPFR_RNDN);
        mpfr_ui_pow(v, 2, v, MPFR_RNDN);
        const double parts[] = {expTwoPowers512Head[j], expTwoPowers512Tail[j]};
        EXPECT_LT(RelativeErrorLog2(parts, 2, v), -79) << "2^(" << j << "/512)";
        EXPECT_LE(SignificantBits(parts[0]), 26) << "2^(" << j << "/512), head";
        EXPECT_EQ(expTwoPowers512Sum[j], parts[0] + parts[1]) << "2^(" << j << "/512), sum";
    }
    mpfr_clears(v, d, (mpfr_ptr)0);
}

TEST(ExpTables, AccuratePathMatchesItsDefinitions)
{
    mpfr_t v;
    mpfr_init2(v, 300);
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 128, MPFR_RNDN);
    EXPECT_LT(RelativeErrorLog2(expLn2By128, 4, v), -180) << "ln2/128";
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(SignificantBits(expLn2By128[i]), 35) << "piece " << i;
    for (int j = 0; j < 128; ++j) {
        mpfr_set_ui(v, static_cast<unsigned>(j), MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_ui_pow(v, 2, v, MPFR_RNDN);
        EXPECT_LT(RelativeErrorLog2(expTwoPowers128[j], 3, v), -158) << "2^(" << j << "/128)";
    }
    mpfr_set_ui(v, 1, MPFR_RNDN);
    for (int n = 0; n < 14; ++n) {
        if (n > 0)
            mpfr_div_ui(v, v, static_cast<unsigned>(n), MPFR_RNDN);
        EXPECT_LT(RelativeErrorLog2(expInverseFactorials[n], 3, v), -158) << "1/" << n << "!";
    }
    mpfr_clear(v);
}

} // namespace
