/*
 * Evaluates a curve at evenly spaced volumes through Grid, so that rounding in the repeated step
 * cannot shift the last sample off TO.
 */
#include "curve_walk.h"

#include "grid.h"

namespace talvo {

Samples SampleCurve(const Curve& curve, double from, double to, int steps)
{
    Grid grid;
    grid.from = from;
    grid.to = to;
    grid.step = (to - from) / steps;
    grid.count = static_cast<size_t>(steps) + 1;
    grid.pointsEndOnTo = true;
    Samples s;
    for (size_t i = 0; i < grid.count; ++i) {
        s.x.push_back(grid[i]);
        s.f.push_back(curve(s.x.back()));
    }
    return s;
}

} // namespace talvo
