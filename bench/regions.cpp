#include "regions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

const talvo::ArgumentFact* Find(const talvo::PluginFact& p, const char* argument)
{
    for (size_t i = 0; i < p.argumentCount; ++i)
        if (std::strcmp(p.arguments[i].argument, argument) == 0)
            return &p.arguments[i];
    return nullptr;
}

/* One input set of a region: every read argument at its default but the volume, the divisor
** and the two that make the plug-in's operating point vary from set to set. A bounded integer
** (the roundabouts' diameter) walks its whole range, an unbounded one (the Akcelik Q) and a
** capacity lie between half and twice their defaults. With a capacity read, `load` is the
** saturation volume / capacity; without, the volume over its default. */
class Inputs {
public:
    explicit Inputs(const talvo::PluginFact& p)
        : integer_(Find(p, "integerValue")), readsCapacity_(Find(p, "capacity") != nullptr)
    {
        for (size_t i = 0; i < p.argumentCount; ++i) {
            const talvo::ArgumentFact& a = p.arguments[i];
            if (a.isInteger)
                base_.*a.input->integer = a.defaultInteger;
            else
                base_.*a.input->real = a.defaultReal;
        }
    }

    talvo::CalcInputs At(size_t k, double load, double divisor = 1.0) const
    {
        talvo::CalcInputs c = Varied(k);
        c.volume = load * (readsCapacity_ ? c.capacity : base_.volume);
        c.volumeDivisor = divisor;
        return c;
    }

    talvo::CalcInputs WithVolume(size_t k, double volume) const
    {
        talvo::CalcInputs c = Varied(k);
        c.volume = volume;
        return c;
    }

    talvo::CalcInputs WithDivisor(size_t k, double divisor) const
    {
        talvo::CalcInputs c = Varied(k);
        c.volumeDivisor = divisor;
        return c;
    }

private:
    talvo::CalcInputs Varied(size_t k) const
    {
        talvo::CalcInputs c = base_;
        const double u = Spread(k, 0.25);
        if (integer_ && integer_->min > INT32_MIN && integer_->max < INT32_MAX) {
            const int64_t span = int64_t{integer_->max} - integer_->min + 1;
            c.integerValue = static_cast<int32_t>(integer_->min + static_cast<int64_t>(k * 11) % span);
        } else if (integer_) {
            c.integerValue = static_cast<int32_t>(Between(0.5, 2.0, u) * base_.integerValue);
        }
        if (readsCapacity_)
            c.capacity = Between(0.5, 2.0, Spread(k, 0.5)) * base_.capacity;
        return c;
    }

    const talvo::ArgumentFact* integer_;
    bool readsCapacity_;
    talvo::CalcInputs base_;
};

template <class Make>
Region MakeRegion(const char* name, Make make)
{
    Region r{name, {}};
    for (size_t k = 0; k < regionSize; ++k)
        r.inputs.push_back(make(k, Spread(k)));
    return r;
}

} // namespace

std::vector<Region> RegionsFor(const talvo::PluginFact& plugin)
{
    const Inputs in(plugin);
    /* A saturation below 1 where a capacity is read; else a tenth to twice the default volume,
    ** which crosses the volume switch points of the curves. */
    const double typicalLo = Find(plugin, "capacity") ? 0.05 : 0.1;
    const double typicalHi = Find(plugin, "capacity") ? 0.95 : 2.0;
    return {
        MakeRegion("typical", [&](size_t k, double u) { return in.At(k, Between(typicalLo, typicalHi, u)); }),
        /* the typical volumes over a divisor of 0.05 to 0.25: four to twenty times the load */
        MakeRegion("overload", [&](size_t k, double u) {
            return in.At(k, Between(typicalLo, typicalHi, u), Between(0.05, 0.25, Spread(k, 0.75))); }),
        /* 1e5 .. 1e300: entry capacities used up, squares and exponentials overflowing */
        MakeRegion("huge volume", [&](size_t k, double u) { return in.WithVolume(k, LogBetween(1e5, 1e300, u)); }),
        /* subnormal volumes, and with them subnormal flows, saturations and radicand terms */
        MakeRegion("subnormal", [&](size_t k, double u) { return in.WithVolume(k, Subnormal(u)); }),
        MakeRegion("NaN", [&](size_t k, double u) {
            return k % 2 ? in.WithVolume(k, nan) : in.WithDivisor(k, nan); }),
    };
}

std::vector<double> ExpArguments(double lo, double hi)
{
    std::vector<double> a;
    for (size_t k = 0; k < 4096; ++k)
        a.push_back(Between(lo, hi, Spread(k)));
    return a;
}

} // namespace bench
