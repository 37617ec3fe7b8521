/*
 * Searches outward from a point where a function is negative for a place where it stops being
 * negative. ProfileEnd takes doubling steps until the sign changes, then hands the last two trials
 * to Root, which narrows that bracket. A NaN from the function at any trial ends the whole search
 * with NaN.
 */
#include "profile.h"

#include <cmath>
#include <limits>

namespace talvo {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double width = 0x1p-40; // of the bracket's scale, where the search stops

// The root of excess in [a, b] with excess(a) < 0 <= excess(b) (fa, fb): Illinois' regula falsi.
double Root(const std::function<double(double)>& excess, double a, double fa, double b, double fb)
{
    const double scale = std::fabs(b - a) + std::fabs(b) * 0x1p-30;
    int side = 0;
    for (int i = 0; i < 200 && std::fabs(b - a) > width * scale; ++i) {
        const double c = (a * fb - b * fa) / (fb - fa);
        if (!(c > std::min(a, b) && c < std::max(a, b))) // no progress in floating point
            break;
        const double fc = excess(c);
        if (std::isnan(fc))
            return nan;
        if (fc >= 0.0) {
            b = c, fb = fc;
            // The same end has moved twice running, so the other end's stale value is halved to
            // pull the next trial toward it: with a = 0, fa = -4, b = 1, fb = 1, c becomes 0.667
            // instead of 0.8.
            if (side == -1)
                fa /= 2.0;
            side = -1;
        } else {
            a = c, fa = fc;
            if (side == 1)
                fb /= 2.0;
            side = 1;
        }
    }
    return std::fabs(fa) < std::fabs(fb) ? a : b;
}

} // namespace

double ProfileEnd(const std::function<double(double)>& excess, double estimate, double step, double bound)
{
    double a = estimate, fa = excess(a);
    // Written as negated comparisons so that a NaN excess at the estimate is turned away too.
    if (!(fa < 0.0) || !(step != 0.0) || !std::isfinite(step))
        return nan;
    for (int i = 0; i < 64; ++i, step *= 2.0) {
        double b = estimate + step;
        if (step > 0.0 ? b >= bound : b <= bound)
            b = bound;
        const double fb = excess(b);
        if (std::isnan(fb))
            return nan;
        if (fb >= 0.0)
            return Root(excess, a, fa, b, fb);
        if (b == bound)
            return bound;
        a = b, fa = fb;
    }
    return nan;
}

} // namespace talvo
