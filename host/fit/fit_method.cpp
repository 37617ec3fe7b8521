#include "fit_method.h"

#include "numbers.h"
#include "quoted.h"
#include "refusal.h"

#include <cmath>

namespace talvo {

namespace {

const char* const lossCodes[] = {"linear", "soft_l1", "huber", "cauchy"};
const char* const intervalCodes[] = {"wald", "profile"};

// r / g(r) as a factor of r: g(r) = r * Factor(z), for z = (r / f)^2 > 0.
double Factor(FitLoss loss, double z)
{
    switch (loss) {
    case FitLoss::soft_l1: // 2 (s - 1) / z = 2 / (s + 1)
        return std::sqrt(2.0 / (std::sqrt(1.0 + z) + 1.0));
    case FitLoss::huber:
        return z <= 1.0 ? 1.0 : std::sqrt((2.0 * std::sqrt(z) - 1.0) / z);
    case FitLoss::cauchy:
        return std::sqrt(LogOnePlus(z) / z);
    case FitLoss::linear:
        break;
    }
    return 1.0;
}

// rho'(z).
double Slope(FitLoss loss, double z)
{
    switch (loss) {
    case FitLoss::soft_l1:
        return 1.0 / std::sqrt(1.0 + z);
    case FitLoss::huber:
        return z <= 1.0 ? 1.0 : 1.0 / std::sqrt(z);
    case FitLoss::cauchy:
        return 1.0 / (1.0 + z);
    case FitLoss::linear:
        break;
    }
    return 1.0;
}

} // namespace

const char* FitLossCode(FitLoss loss) { return lossCodes[static_cast<int>(loss)]; }
const char* FitIntervalsCode(FitIntervals kind) { return intervalCodes[static_cast<int>(kind)]; }

FitLoss FitLossOf(const std::string& code)
{
    for (int k = 0; k < 4; ++k)
        if (code == lossCodes[k])
            return static_cast<FitLoss>(k);
    throw Refusal::Field("loss", code, "not a loss: linear, soft_l1, huber or cauchy");
}

FitIntervals FitIntervalsOf(const std::string& code)
{
    for (int k = 0; k < 2; ++k)
        if (code == intervalCodes[k])
            return static_cast<FitIntervals>(k);
    throw Refusal::Field("intervals", code, "not a kind of interval: wald or profile");
}

double FitScaleOf(double f, const std::string& given)
{
    if (!(f > 0.0) || !std::isfinite(f))
        throw Refusal::Field("f_scale", given.empty() ? Shortest(f) : given,
                             "the loss's scale is a number above 0");
    return f;
}

// g(r) = sign(r) f sqrt(rho(z)) = r * Factor(z); g'(r) = rho'(z) |r| / |g(r)| = rho'(z) / Factor(z).
double LossResidual(const FitMethod& m, double r)
{
    if (m.loss == FitLoss::linear || r == 0.0 || !std::isfinite(r))
        return r;
    const double u = r / m.fScale;
    return r * Factor(m.loss, u * u);
}

double LossSlope(const FitMethod& m, double r)
{
    if (m.loss == FitLoss::linear || r == 0.0 || !std::isfinite(r))
        return 1.0;
    const double u = r / m.fScale, z = u * u;
    return Slope(m.loss, z) / Factor(m.loss, z);
}

// ln(u) = e ln 2 + 2 atanh(s), s = (m - 1) / (m + 1) for u = m 2^e, m in [sqrt(1/2), sqrt(2));
// |s| < 0.1716, so 21 odd terms leave less than 1e-32. ln(1 + z) = ln(u) z / (u - 1) for
// u = 1 + z rounded (Goldberg), which keeps the relative error of a small z.
double LogOnePlus(double z)
{
    const double u = 1.0 + z;
    if (u == 1.0)
        return z;
    if (std::isinf(u))
        return u;
    int e = 0;
    double m = std::frexp(u, &e);
    if (m < 0x1.6a09e667f3bcdp-1) // sqrt(1/2)
        m *= 2.0, --e;
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    double sum = 0.0;
    for (int k = 41; k >= 3; k -= 2)
        sum = (sum + 1.0 / k) * s2;
    const double lnm = 2.0 * s + 2.0 * s * sum;
    const double ln2hi = 0x1.62e42fefa3800p-1, ln2lo = 0x1.ef35793c76730p-45;
    const double ln = (e * ln2hi + lnm) + e * ln2lo;
    return ln * z / (u - 1.0);
}

} // namespace talvo
