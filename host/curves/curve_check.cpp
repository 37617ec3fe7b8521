#include "curve_check.h"

#include "curve.h"
#include "curve_walk.h"
#include "numbers.h"
#include "typed_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace talvo {

namespace {

double Ulp(double v)
{
    v = std::fabs(v);
    return std::nextafter(v, std::numeric_limits<double>::infinity()) - v;
}

std::string Num(double v, int digits = 10)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

std::string Signed(double v, int digits = 6)
{
    return (v >= 0 ? "+" : "") + Num(v, digits);
}

bool Neighbours(double lo, double hi) { return UlpDistance(lo, hi) <= 1; }

// What the scan of one curve found. Jumps, falls and the stretches of values that are not
// finite are findings; a change of slope is a note.
struct Finding {
    enum class Type { Stretch, Jump, Fall, Bend } type = Type::Stretch;
    ResultStatus kind = ResultStatus::Ok; // Stretch: the status of its values (CurveStatus)
    Run run;                            // Stretch: where it lies, and its neighbours
    double from = 0.0, to = 0.0;        // Jump: neighbouring doubles; Fall: about where; Bend: at
    double fFrom = 0.0, fTo = 0.0;      // Jump, Fall: the values there; Bend: the slopes
    bool met = false;                   // Bend: where its pieces meet, if they step there
    double meetAt = 0.0, meetNext = 0.0, fMeetAt = 0.0, fMeetNext = 0.0;
};

// Scans one curve on the check's grid and collects what it finds; PrintFindings writes them.
class CurveCheck {
public:
    CurveCheck(const Curve& curve, const CheckSettings& settings)
        : curve_(curve), settings_(settings),
          s_(SampleCurve(curve, settings.curves.volumes.from, settings.curves.volumes.to,
                         settings.steps))
    {
    }

    std::vector<Finding> Run()
    {
        SpecialStretches();
        JumpsAndFalls();
        SlopeChanges();
        return std::move(found_);
    }

private:
    bool Ok(size_t i) const
    {
        return i + 1 < s_.f.size() && CurveStatus(s_.f[i]) == ResultStatus::Ok &&
               CurveStatus(s_.f[i + 1]) == ResultStatus::Ok;
    }
    double D(size_t i) const { return s_.f[i + 1] - s_.f[i]; }
    double Slope(size_t i) const { return D(i) / (s_.x[i + 1] - s_.x[i]); }

    // A run's narrowed edge may hold a status no sample has: a stretch above
    // OutOfRangeImpedance narrower than a step, before one at it. Such an edge is a stretch of
    // its own, narrowed to the neighbouring doubles where it meets the run's status.
    void SpecialStretches()
    {
        for (const talvo::Run& r : Runs(curve_, s_, CurveStatus)) {
            Finding f;
            f.kind = CurveStatus(s_.f[r.first]);
            f.run = r;
            if (f.kind == ResultStatus::Ok)
                continue;
            Finding after;
            if (!r.atStart && CurveStatus(curve_(r.from)) != f.kind) {
                Finding edge = f;
                edge.kind = CurveStatus(curve_(r.from));
                double lo = r.from, hi = s_.x[r.first];
                NarrowChange(curve_, lo, hi, CurveStatus);
                edge.run.to = lo;
                edge.run.after = hi;
                edge.run.atEnd = false;
                found_.push_back(edge);
                f.run.from = hi;
                f.run.before = lo;
            }
            if (!r.atEnd && CurveStatus(curve_(r.to)) != f.kind) {
                after = f;
                after.kind = CurveStatus(curve_(r.to));
                double lo = s_.x[r.last], hi = r.to;
                NarrowChange(curve_, lo, hi, CurveStatus);
                after.run.from = hi;
                after.run.before = lo;
                f.run.to = lo;
                f.run.after = hi;
            }
            found_.push_back(f);
            if (after.kind != ResultStatus::Ok)
                found_.push_back(after);
        }
    }

    void JumpsAndFalls()
    {
        const size_t intervals = s_.f.size() - 1;
        jump_.assign(intervals, false);
        for (size_t i = 0; i < intervals; ++i) {
            if (!Ok(i))
                continue;
            double neighbour = 0.0;
            bool any = false;
            if (i > 0 && Ok(i - 1)) {
                neighbour = std::max(neighbour, std::fabs(D(i - 1)));
                any = true;
            }
            if (Ok(i + 1)) {
                neighbour = std::max(neighbour, std::fabs(D(i + 1)));
                any = true;
            }
            const double noise = 4 * Ulp(std::max(std::fabs(s_.f[i]), std::fabs(s_.f[i + 1])));
            if (!any || !(std::fabs(D(i)) > 8 * neighbour + noise))
                continue;
            NarrowJump(i);
        }
        // Falls: grid intervals where the value drops by more than rounding noise, in runs.
        for (size_t i = 0; i < intervals;) {
            auto falls = [&](size_t k) {
                return Ok(k) && !jump_[k] &&
                       D(k) < -4 * Ulp(std::max(std::fabs(s_.f[k]), std::fabs(s_.f[k + 1])));
            };
            if (!falls(i)) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j + 1 < intervals && falls(j + 1))
                ++j;
            Finding f;
            f.type = Finding::Type::Fall;
            f.from = s_.x[i];
            f.to = s_.x[j + 1];
            f.fFrom = s_.f[i];
            f.fTo = s_.f[j + 1];
            found_.push_back(f);
            i = j + 1;
        }
    }

    // Bisects towards the half with the larger change; a jump is what is left between two
    // neighbouring doubles beyond a relative 1e-9.
    void NarrowJump(size_t i)
    {
        double lo = s_.x[i], hi = s_.x[i + 1], flo = s_.f[i], fhi = s_.f[i + 1];
        while (!Neighbours(lo, hi)) {
            const double m = MidDouble(lo, hi);
            const double fm = curve_(m);
            if (CurveStatus(fm) != ResultStatus::Ok)
                return; // a stretch of another kind too short for the grid; NaN etc. elsewhere
            if (std::fabs(fm - flo) >= std::fabs(fhi - fm)) {
                hi = m;
                fhi = fm;
            } else {
                lo = m;
                flo = fm;
            }
        }
        const double size = fhi - flo;
        const double scale = std::max(std::fabs(flo), std::fabs(fhi));
        if (!(std::fabs(size) > 1e-9 * scale + 8 * Ulp(scale)))
            return;
        jump_[i] = true;
        Finding f;
        f.type = Finding::Type::Jump;
        f.from = lo;
        f.to = hi;
        f.fFrom = flo;
        f.fTo = fhi;
        found_.push_back(f);
    }

    void SlopeChanges()
    {
        const size_t intervals = s_.f.size() - 1;
        const double h = (settings_.curves.volumes.to - settings_.curves.volumes.from) / settings_.steps;
        for (size_t i = 3; i + 3 < intervals; ++i) {
            bool ok = true;
            for (size_t k = i - 3; k <= i + 3; ++k)
                ok = ok && Ok(k) && !jump_[k];
            if (!ok)
                continue;
            const double change = Slope(i + 1) - Slope(i - 1);
            const double left = std::fabs(Slope(i - 1) - Slope(i - 3));
            const double right = std::fabs(Slope(i + 3) - Slope(i + 1));
            const double tol = 1e-7 * (std::fabs(Slope(i - 1)) + std::fabs(Slope(i + 1))) +
                               64 * Ulp(s_.f[i]) / h;
            if (!(std::fabs(change) > 8 * std::max(left, right) + tol))
                continue;
            // The largest change among the next few intervals is the one to narrow.
            size_t best = i;
            for (size_t k = i + 1; k <= i + 2 && k + 3 < intervals; ++k)
                if (std::fabs(Slope(k + 1) - Slope(k - 1)) > std::fabs(Slope(best + 1) - Slope(best - 1)))
                    best = k;
            NarrowSlopeChange(best, h);
            i = best + 3;
        }
    }

    // Halves the bracket towards the side whose line the midpoint is off, until the bend is lost
    // in rounding; returns the middle of what is left.
    double BisectBend(size_t i) const
    {
        double lo = s_.x[i - 1], hi = s_.x[i + 2], flo = s_.f[i - 1], fhi = s_.f[i + 2];
        double sl = Slope(i - 2), sr = Slope(i + 2);
        for (int iter = 0; iter < 200 && !Neighbours(lo, hi); ++iter) {
            if (std::fabs(sr - sl) * (hi - lo) < 32 * Ulp(flo))
                break;
            const double m = lo + (hi - lo) / 2;
            const double fm = curve_(m);
            // On the left line the bend lies to the right of m, and the other way round.
            const double offLeft = std::fabs(fm - (flo + sl * (m - lo)));
            const double offRight = std::fabs(fm - (fhi - sr * (hi - m)));
            if (offLeft <= offRight) {
                sl = (fm - flo) / (m - lo);
                lo = m;
                flo = fm;
            } else {
                sr = (fhi - fm) / (hi - m);
                hi = m;
                fhi = fm;
            }
        }
        return lo + (hi - lo) / 2;
    }

    // Over a few thousand doubles around `at`, the pair with the largest step against `slope`;
    // a step well above all others is where the pieces meet. Returns whether there is one.
    bool FindMeetingStep(double at, double slope, double& stepAt) const
    {
        const int64_t centre = OrderKey(at);
        const int64_t half = 2048;
        double best = 0.0, second = 0.0;
        double px = FromOrderKey(centre - half), pf = curve_(px);
        for (int64_t k = centre - half + 1; k <= centre + half; ++k) {
            const double x = FromOrderKey(k), f = curve_(x);
            const double residual = std::fabs((f - pf) - slope * (x - px));
            if (residual > best) {
                second = best;
                best = residual;
                stepAt = px;
            } else if (residual > second) {
                second = residual;
            }
            px = x;
            pf = f;
        }
        return best > 4 * second && best > 2 * Ulp(pf);
    }

    // Reports the bend near grid interval i: the slopes on either side, over a tenth of a grid
    // step (local, and far above rounding), and the step where the two pieces meet, if any.
    void NarrowSlopeChange(size_t i, double h)
    {
        const double at = BisectBend(i), fat = curve_(at), d = h / 10;
        Finding f;
        f.type = Finding::Type::Bend;
        f.from = at;
        f.fFrom = (fat - curve_(at - d)) / d;
        f.fTo = (curve_(at + d) - fat) / d;
        f.met = FindMeetingStep(at, (f.fFrom + f.fTo) / 2, f.meetAt);
        if (f.met) {
            f.meetNext = FromOrderKey(OrderKey(f.meetAt) + 1);
            f.fMeetAt = curve_(f.meetAt);
            f.fMeetNext = curve_(f.meetNext);
        }
        found_.push_back(f);
    }

    const Curve& curve_;
    const CheckSettings& settings_;
    Samples s_;
    std::vector<bool> jump_;
    std::vector<Finding> found_;
};

// What a stretch holds, in the check's words.
const char* StretchName(const Curve& curve, const Finding& f)
{
    switch (f.kind) {
    case ResultStatus::OutOfRange: return "out of range (OutOfRangeImpedance)";
    case ResultStatus::AboveOutOfRange: return "above OutOfRangeImpedance";
    case ResultStatus::Nan: return "NaN";
    case ResultStatus::Infinite: {
        const bool up = curve(f.run.from) > 0, upAtEnd = curve(f.run.to) > 0;
        return up != upAtEnd ? "+infinity or -infinity" : up ? "+infinity" : "-infinity";
    }
    default: return "finite";
    }
}

void PrintStretch(const Curve& curve, const Finding& f, std::ostream& out)
{
    const Run& r = f.run;
    out << "  " << StretchName(curve, f);
    if (r.atStart && r.atEnd) {
        out << " over the whole scan\n";
        return;
    }
    out << " from " << (r.atStart ? "the start of the scan" : Shortest(r.from)) << " to "
        << (r.atEnd ? "the end of the scan" : Shortest(r.to));
    if (!r.atStart)
        out << "; before it f(" << Shortest(r.before) << ") = " << Shortest(curve(r.before));
    if (!r.atEnd)
        out << "; after it f(" << Shortest(r.after) << ") = " << Shortest(curve(r.after));
    out << "\n";
}

// Writes the findings of one curve, "  nothing found" when there are none; returns how many
// count (a change of slope is noted, not counted).
int PrintFindings(const Curve& curve, const std::vector<Finding>& found, std::ostream& out)
{
    int counted = 0;
    for (const Finding& f : found) {
        counted += f.type != Finding::Type::Bend;
        switch (f.type) {
        case Finding::Type::Stretch:
            PrintStretch(curve, f, out);
            break;
        case Finding::Type::Jump:
            out << "  jump " << (f.fTo - f.fFrom > 0 ? "up" : "down") << " between "
                << Shortest(f.from) << " and " << Shortest(f.to) << ": " << Shortest(f.fFrom)
                << " -> " << Shortest(f.fTo) << " (" << Signed(f.fTo - f.fFrom) << ")\n";
            break;
        case Finding::Type::Fall:
            out << "  falls from about " << Num(f.from) << " to about " << Num(f.to) << ": "
                << Num(f.fFrom) << " -> " << Num(f.fTo) << "\n";
            break;
        case Finding::Type::Bend:
            out << "  slope change near " << Num(f.from, 14) << ": slope " << Num(f.fFrom, 6)
                << " -> " << Num(f.fTo, 6);
            if (f.met)
                out << "; the pieces meet between " << Shortest(f.meetAt) << " and "
                    << Shortest(f.meetNext) << " (" << Shortest(f.fMeetAt) << " -> "
                    << Shortest(f.fMeetNext) << ", " << Signed(f.fMeetNext - f.fMeetAt, 3) << ")";
            out << "\n";
            break;
        }
    }
    if (found.empty())
        out << "  nothing found\n";
    return counted;
}

// Median of the relative differences of two curves where both are finite.
double MedianChange(const std::vector<double>& a, const std::vector<double>& b, double& signedMedian)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size(); ++i)
        if (CurveStatus(a[i]) == ResultStatus::Ok && CurveStatus(b[i]) == ResultStatus::Ok) {
            const double scale = std::max(std::fabs(a[i]), std::fabs(b[i]));
            r.push_back(scale == 0 ? 0.0 : (b[i] - a[i]) / scale);
        }
    if (r.empty()) {
        signedMedian = std::numeric_limits<double>::quiet_NaN();
        return signedMedian;
    }
    std::vector<double> m = r;
    std::nth_element(r.begin(), r.begin() + r.size() / 2, r.end());
    signedMedian = r[r.size() / 2];
    for (double& v : m)
        v = std::fabs(v);
    std::nth_element(m.begin(), m.begin() + m.size() / 2, m.end());
    return m[m.size() / 2];
}

std::string Percent(double v) { return Num(v * 100, 3) + "%"; }

std::vector<double> SampleValues(const talvo::Plugin& plugin, const CheckSettings& settings,
                                 int32_t integerValue)
{
    const Range& v = settings.curves.volumes;
    return SampleCurve(Curve(plugin, settings.curves.inputs, integerValue), v.from, v.to,
                       settings.steps)
        .f;
}

bool SameCurve(const std::vector<double>& a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameResult(a[i], b[i]))
            return false;
    return true;
}

// How the curve changes from one integer to the next, pair by pair: the median relative
// difference where both are finite (NaN where they never are), and its sign's counterpart.
struct Changes {
    std::vector<double> size, signedSize;
    void Add(const std::vector<double>& a, const std::vector<double>& b)
    {
        double s;
        size.push_back(MedianChange(a, b, s));
        signedSize.push_back(s);
    }
};

// Checks each run of neighbouring integers that give the same curve once, and notes the change
// of every pair of neighbouring integers in `changes`. Holds the samples of three curves at a
// time, however many integers there are: the first of the run, the one before and the next.
int CheckEachCurve(const talvo::Plugin& plugin, const CheckSettings& settings, Changes& changes,
                   std::ostream& out)
{
    int findings = 0;
    const std::vector<int32_t>& ints = settings.curves.integers;
    std::vector<double> first, previous, next;
    for (size_t g = 0; g < ints.size();) {
        first = next.empty() ? SampleValues(plugin, settings, ints[g]) : std::move(next);
        next.clear();
        previous = first;
        size_t last = g;
        while (last + 1 < ints.size()) {
            next = SampleValues(plugin, settings, ints[last + 1]);
            changes.Add(previous, next);
            if (!SameCurve(next, first))
                break;
            previous = std::move(next);
            next.clear();
            ++last;
        }
        out << "integerValue " << ints[g];
        if (last > g)
            out << " to " << ints[last] << " (" << last - g + 1 << " values, the same curve)";
        out << ":\n";
        const Curve curve(plugin, settings.curves.inputs, ints[g]);
        findings += PrintFindings(curve, CurveCheck(curve, settings).Run(), out);
        g = last + 1;
    }
    return findings;
}

// Why the change of pair p stands out against every neighbouring change there is; empty when
// it does not.
std::string StandsOut(const std::vector<int32_t>& ints, const std::vector<double>& change,
                      const std::vector<double>& signedChange, size_t p)
{
    const size_t pairs = change.size();
    std::string why;
    for (const size_t q : {p - 1, p + 1}) {
        if (q >= pairs || std::isnan(change[q]))
            continue;
        const std::string which = std::to_string(ints[q]) + " -> " + std::to_string(ints[q + 1]);
        std::string reason;
        if (change[q] == 0)
            reason = which + " leaves the curve unchanged";
        else if (change[p] > 2 * change[q])
            reason = "more than twice " + which + " (" + Percent(signedChange[q]) + ")";
        else if (signedChange[p] * signedChange[q] < 0)
            reason = "against " + which + " (" + Percent(signedChange[q]) + ")";
        if (reason.empty())
            return "";
        why += (why.empty() ? "" : ", ") + reason;
    }
    return why;
}

// From one integerValue to the next: a change that stands out against its neighbours.
int CheckIntegerChanges(const std::vector<int32_t>& ints, const Changes& changes,
                        std::ostream& out)
{
    if (ints.size() < 3)
        return 0;
    const size_t pairs = ints.size() - 1;
    const std::vector<double>& change = changes.size;
    const std::vector<double>& signedChange = changes.signedSize;
    int findings = 0;
    for (size_t p = 0; p < pairs; ++p) {
        if (!(change[p] > 0))
            continue; // the same curve, or no common finite points
        const std::string why = StandsOut(ints, change, signedChange, p);
        if (why.empty())
            continue;
        if (findings++ == 0)
            out << "from one integerValue to the next:\n";
        out << "  " << ints[p] << " -> " << ints[p + 1] << ": the curve changes by "
            << Percent(signedChange[p]) << " (median where both are finite), " << why << "\n";
    }
    return findings;
}

} // namespace

int CheckCurves(const talvo::Plugin& plugin, const CheckSettings& settings, std::ostream& out)
{
    const Range& v = settings.curves.volumes;
    const double h = (v.to - v.from) / settings.steps;
    out << plugin.id() << " (" << plugin.name() << "), volume " << Shortest(v.from) << " to "
        << Shortest(v.to) << " in " << settings.steps << " steps of " << Num(h, 6)
        << ", then narrowed to neighbouring doubles\n";
    Changes changes;
    int findings = CheckEachCurve(plugin, settings, changes, out);
    findings += CheckIntegerChanges(settings.curves.integers, changes, out);
    out << "check: "
        << (findings == 0 ? "nothing found"
                          : std::to_string(findings) + (findings == 1 ? " finding" : " findings"))
        << "\n";
    return findings;
}

} // namespace talvo
