// Walking one curve along the volume axis, for plot and check alike: its values on an even grid
// (grid.h's, the last point exactly at TO), and the runs of neighbouring samples whose values
// are of one class (drawable or not, finite or out of range, ...), each run's inner edges
// narrowed to the neighbouring doubles where the class changes.
#ifndef TALVO_CURVE_WALK_H
#define TALVO_CURVE_WALK_H

#include "curve.h"
#include "numbers.h"

#include <cstddef>
#include <vector>

namespace talvo {

// The curve at steps + 1 volumes: FROM + i * ((TO - FROM) / steps), the last TO itself.
struct Samples {
    std::vector<double> x, f;
};
Samples SampleCurve(const Curve& curve, double from, double to, int steps);

// Narrows lo < hi, whose values differ in class, to neighbouring doubles at which they still
// differ; `classOf` maps a value to its class.
template <class ClassOf>
void NarrowChange(const Curve& curve, double& lo, double& hi, ClassOf classOf)
{
    const auto left = classOf(curve(lo));
    while (UlpDistance(lo, hi) > 1) {
        const double m = MidDouble(lo, hi);
        (classOf(curve(m)) == left ? lo : hi) = m;
    }
}

// Samples first to last, all of one class and a whole run of it. `from` and `to` are the first
// and last volume of the class: at an inner edge the double next to the neighbouring run
// (`before` and `after` are that run's doubles), at an end of the grid the sample itself.
struct Run {
    size_t first = 0, last = 0;
    double from = 0.0, to = 0.0;
    bool atStart = true, atEnd = true; // no neighbouring run there
    double before = 0.0, after = 0.0;
};

template <class ClassOf>
std::vector<Run> Runs(const Curve& curve, const Samples& s, ClassOf classOf)
{
    std::vector<Run> runs;
    const size_t n = s.f.size();
    for (size_t i = 0; i < n;) {
        Run r;
        r.first = r.last = i;
        while (r.last + 1 < n && classOf(s.f[r.last + 1]) == classOf(s.f[i]))
            ++r.last;
        r.from = s.x[r.first];
        r.to = s.x[r.last];
        r.atStart = r.first == 0;
        r.atEnd = r.last + 1 == n;
        if (!r.atStart) {
            r.before = s.x[r.first - 1];
            NarrowChange(curve, r.before, r.from, classOf);
        }
        if (!r.atEnd) {
            r.after = s.x[r.last + 1];
            NarrowChange(curve, r.to, r.after, classOf);
        }
        runs.push_back(r);
        i = r.last + 1;
    }
    return runs;
}

} // namespace talvo

#endif
