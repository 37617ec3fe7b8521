#include "regions.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace bench {
namespace {

/* Input sets per region: a power of two, small enough to stay in the first-level cache. */
constexpr size_t regionSize = 256;

/* The k-th point of the golden-ratio sequence in [0, 1): spread evenly, in no sorted order, so
** that branches taken by part of a region do not follow a pattern the predictor learns. */
double Spread(size_t k, double offset = 0.0)
{
    const double golden = 0x1.3c6ef372fe950p-1; /* (sqrt(5) - 1) / 2 */
    const double v = offset + static_cast<double>(k) * golden;
    return v - std::floor(v);
}

double Between(double lo, double hi, double u) { return lo + (hi - lo) * u; }
double LogBetween(double lo, double hi, double u) { return lo * std::pow(hi / lo, u); }

/* Subnormal doubles from 2^-1074 to just below 2^-1022. */
double Subnormal(double u) { return std::ldexp(1.0, -1074 + static_cast<int>(51.0 * u)) * (1.0 + u); }

const double nan = std::numeric_limits<double>::quiet_NaN();

template <class Make>
Region MakeRegion(const char* name, Make make)
{
    Region r{name, {}};
    for (size_t k = 0; k < regionSize; ++k)
        r.inputs.push_back(make(k, Spread(k), Spread(k, 0.5)));
    return r;
}

/* Roundabouts: volume, the diameter in both ranges 13..22 and 23..40, volumeDivisor,
** periodLength 0.25, delayParameter 0.5, baseTime 10. */
std::vector<Region> Roundabout()
{
    auto in = [](double volume, double divisor, size_t k) {
        talvo::CalcInputs c;
        c.volume = volume;
        c.volumeDivisor = divisor;
        c.integerValue = static_cast<int32_t>(13 + (k * 11) % 28);
        c.periodLength = 0.25;
        c.delayParameter = 0.5;
        c.baseTime = 10.0;
        return c;
    };
    return {
        /* saturation below 1 */
        MakeRegion("typical", [&](size_t k, double u, double) { return in(Between(100, 2000, u), 1.0, k); }),
        /* a divisor below 1 scales the saturation to 1.1 .. 20 without changing the entry */
        MakeRegion("overload", [&](size_t k, double u, double v) {
            return in(Between(500, 2000, u), Between(0.05, 0.25, v), k); }),
        /* the entry capacity is used up: 1e5 .. 1e300 */
        MakeRegion("huge volume", [&](size_t k, double u, double) { return in(LogBetween(1e5, 1e300, u), 1.0, k); }),
        /* subnormal conflicting flow, saturation and radicand terms */
        MakeRegion("subnormal", [&](size_t k, double u, double) { return in(Subnormal(u), 1.0, k); }),
        MakeRegion("NaN", [&](size_t k, double u, double) {
            return k % 2 ? in(nan, 1.0, k) : in(Between(100, 2000, u), nan, k); }),
    };
}

/* Akcelik: capacity, volume, integerValue as Q, periodLength 0.25, delayParameter 0.5,
** baseTime 10. */
std::vector<Region> Akcelik()
{
    auto in = [](double capacity, double volume, double Q) {
        talvo::CalcInputs c;
        c.capacity = capacity;
        c.volume = volume;
        c.integerValue = static_cast<int32_t>(Q);
        c.periodLength = 0.25;
        c.delayParameter = 0.5;
        c.baseTime = 10.0;
        return c;
    };
    auto saturated = [&](double x, double u, double v) {
        const double capacity = Between(500, 2000, v);
        return in(capacity, x * capacity, Between(500, 2000, u));
    };
    return {
        MakeRegion("typical", [&](size_t, double u, double v) { return saturated(Between(0.05, 0.95, u), u, v); }),
        MakeRegion("overload", [&](size_t, double u, double v) { return saturated(Between(1.05, 3.0, u), u, v); }),
        /* saturations 100 .. 1e300: the square overflows to +infinity from about 1.3e154 */
        MakeRegion("huge volume", [&](size_t, double u, double v) {
            return in(Between(500, 2000, v), LogBetween(1e5, 1e300, u), 1000); }),
        MakeRegion("subnormal", [&](size_t, double u, double v) { return in(Between(500, 2000, v), Subnormal(u), 1000); }),
        MakeRegion("NaN", [&](size_t k, double u, double v) {
            return k % 2 ? in(Between(500, 2000, v), nan, 1000) : in(nan, Between(100, 2000, u), 1000); }),
    };
}

/* RvL curves: volume over volumeDivisor 1 only. */
std::vector<Region> RvL(double typicalTop)
{
    auto in = [](double volume) {
        talvo::CalcInputs c;
        c.volume = volume;
        return c;
    };
    return {
        /* all pieces of the curve */
        MakeRegion("typical", [&](size_t, double u, double) { return in(Between(0, typicalTop, u)); }),
        /* the upper piece, up to ten thousand */
        MakeRegion("overload", [&](size_t, double u, double) { return in(Between(typicalTop, 1e4, u)); }),
        /* the exponential overflows, or the square does */
        MakeRegion("huge volume", [&](size_t, double u, double) { return in(LogBetween(1e6, 1e300, u)); }),
        MakeRegion("subnormal", [&](size_t, double u, double) { return in(Subnormal(u)); }),
        MakeRegion("NaN", [&](size_t, double, double) { return in(nan); }),
    };
}

} // namespace

std::vector<Region> RegionsFor(const std::string& project)
{
    if (project.compare(0, 12, "Kreisverkehr") == 0)
        return Roundabout();
    if (project.compare(0, 7, "Akcelik") == 0)
        return Akcelik();
    if (project == "RvL_3armig")
        return RvL(1200); /* switch at 600 */
    if (project == "RvL_4armig")
        return RvL(700); /* flat to 320, switch near 610.54 */
    return {};
}

std::vector<double> ExpArguments(double lo, double hi)
{
    std::vector<double> a;
    for (size_t k = 0; k < 4096; ++k)
        a.push_back(Between(lo, hi, Spread(k)));
    return a;
}

} // namespace bench
