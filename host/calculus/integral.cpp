// The integral over volume: 15-point Gauss-Kronrod rules on the stretches between the volume's
// breaks, each estimating its error by the embedded 7-point Gauss rule, the stretch with the
// largest estimate halved until the estimates' sum is within the tolerance.
#include "calculus.h"

#include "bodies.h"
#include "result_status.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvo {

namespace {

// Nodes of the 15-point Kronrod rule on [-1, 1] (the odd ones are the 7-point Gauss rule's),
// from 1 down to 0, and the weights of both rules.
constexpr double kronrodNode[8] = {
    0x1.fba009d4d09b1p-1, 0x1.e5f178e7c6229p-1, 0x1.bacf827b9bb3ep-1, 0x1.7ba9f9be3a1d6p-1,
    0x1.2c13a049dfa24p-1, 0x1.9f95df119fd62p-2, 0x1.a98b2892e0c77p-3, 0.0};
constexpr double kronrodWeight[8] = {
    0x1.77c5b67d57470p-6, 0x1.026cdaa7b61c4p-4, 0x1.ad384a34814c6p-4, 0x1.200ed0f46e8c1p-3,
    0x1.5a1f266e47d5cp-3, 0x1.85d6861c80eb1p-3, 0x1.a2adbcbec9cd8p-3, 0x1.ad04f9087090fp-3};
constexpr double gaussWeight[4] = {0x1.092f69f826d57p-3, 0x1.1e6b1713d8644p-2,
                                   0x1.86fe74ee32b3dp-2, 0x1.abfd7e03c2fa6p-2};

// Halvings beyond this many stretches give up: the integrand is too steep to resolve (a
// roundabout just below its capacity's zero).
constexpr size_t maxStretches = 2000;

struct Stretch {
    double a, b, value, error;
};

// What the body's results on the stretches showed, the worst first.
enum Seen { Fine = 0, SeenInfinite, SeenNan, SeenOutOfRange };

class Quadrature {
public:
    Quadrature(BodyKind kind, const CalcInputs& in) : kind_(kind), in_(in) {}

    Stretch Rule(double a, double b)
    {
        const double centre = 0.5 * (a + b);
        const double half = 0.5 * (b - a);
        double kronrod = kronrodWeight[7] * At(centre);
        double gauss = gaussWeight[3] * At(centre);
        for (int j = 0; j < 7; ++j) {
            const double x = half * kronrodNode[j];
            const double pair = At(centre - x) + At(centre + x);
            kronrod += kronrodWeight[j] * pair;
            if (j % 2 == 1)
                gauss += gaussWeight[j / 2] * pair;
        }
        return {a, b, kronrod * half, std::fabs((kronrod - gauss) * half)};
    }

    Seen seen() const { return seen_; }
    long evaluations() const { return evaluations_; }

private:
    double At(double volume)
    {
        in_.volume = volume;
        ++evaluations_;
        const double r = EvaluateBody(kind_, in_);
        Seen s = Fine;
        switch (talvo::StatusOf(r, false, 0.0)) {
        case ResultStatus::OutOfRange: s = SeenOutOfRange; break;
        case ResultStatus::Nan: s = SeenNan; break;
        case ResultStatus::Infinite: s = SeenInfinite; break;
        default: break;
        }
        seen_ = std::max(seen_, s);
        return r;
    }

    BodyKind kind_;
    CalcInputs in_;
    Seen seen_ = Fine;
    long evaluations_ = 0;
};

IntegralStatus StatusOf(Seen s)
{
    switch (s) {
    case SeenOutOfRange: return IntegralStatus::OutOfRange;
    case SeenNan: return IntegralStatus::Nan;
    case SeenInfinite: return IntegralStatus::Infinite;
    case Fine: break;
    }
    return IntegralStatus::Ok;
}

// The stretches from a to b (a < b), split at the breaks between them.
std::vector<double> Bounds(const PluginFact& fact, const CalcInputs& in, double a, double b)
{
    std::vector<double> bounds{a};
    for (double v : VolumeBreaks(fact, in))
        if (a < v && v < b)
            bounds.push_back(v);
    bounds.push_back(b);
    return bounds;
}

} // namespace

const char* IntegralStatusLabel(IntegralStatus s)
{
    static const char* const labels[integralStatusCount] = {
        "ok", "out_of_range", "nan", "infinite", "not_converged", "no_body"};
    return labels[static_cast<size_t>(s)];
}

Integral Integrate(const PluginFact& fact, const CalcInputs& in, double lowerVolume)
{
    Integral r;
    const BodyKind kind = BodyOf(fact);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (kind == BodyKind::None)
        return {nan, nan, IntegralStatus::NoBody, 0};
    const double upper = in.volume;
    if (std::isnan(lowerVolume) || std::isnan(upper))
        return {nan, nan, IntegralStatus::Nan, 0};
    if (std::isinf(lowerVolume) || std::isinf(upper))
        return {nan, nan, IntegralStatus::Infinite, 0};
    if (lowerVolume == upper)
        return r;
    const double a = std::min(lowerVolume, upper), b = std::max(lowerVolume, upper);
    Quadrature q(kind, in);
    std::vector<Stretch> stretches;
    const std::vector<double> bounds = Bounds(fact, in, a, b);
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        stretches.push_back(q.Rule(bounds[i], bounds[i + 1]));
    auto byError = [](const Stretch& x, const Stretch& y) { return x.error < y.error; };
    for (;;) {
        double value = 0.0, error = 0.0, size = 0.0;
        for (const Stretch& s : stretches)
            value += s.value, error += s.error, size += std::fabs(s.value);
        r.evaluations = q.evaluations();
        if (q.seen() != Fine)
            return {nan, nan, StatusOf(q.seen()), r.evaluations};
        r.value = lowerVolume < upper ? value : -value;
        r.error = error;
        if (error <= integralTolerance * size)
            return r;
        if (stretches.size() >= maxStretches) {
            r.status = IntegralStatus::NotConverged;
            return r;
        }
        auto worst = std::max_element(stretches.begin(), stretches.end(), byError);
        const double from = worst->a, to = worst->b, middle = 0.5 * (from + to);
        if (!(from < middle && middle < to)) { // no double left between: as close as it gets
            r.status = IntegralStatus::NotConverged;
            return r;
        }
        *worst = q.Rule(from, middle);
        stretches.push_back(q.Rule(middle, to));
    }
}

} // namespace talvo
