// The volumes a curve command evaluates: FROM + i * STEP, from a range FROM:TO[:STEP] (or a single
// value) and an optional number of points, and the notation a column of them is written in.
#ifndef TALVO_GRID_H
#define TALVO_GRID_H

#include "numbers.h"
#include "typed_value.h"

#include <cstddef>
#include <string>

namespace talvo {

struct Grid {
    double from = 0.0, step = 0.0, to = 0.0;
    size_t count = 1;
    bool fixedNotation = true; // every value fits in fixed notation: no exponent in the column

    // FROM + i * STEP; the last value is TO itself when the range is split into --points.
    double operator[](size_t i) const
    {
        const double v = from + static_cast<double>(i) * step;
        return i + 1 == count && (v > to || pointsEndOnTo) ? to : v;
    }
    // The shortest decimal that reads back to the same double, in the column's notation.
    std::string Text(double v) const;

    bool pointsEndOnTo = false;
};

// The most rows a sweep writes, and so the most values of its grid.
constexpr size_t maxSweepRows = 1000000;

// `range` with its STEP, or split into `points` values (0: not given) from FROM to TO; a single
// value gives one point. At most `limit` values. A Refusal names the request's field `field`
// (the range's) or "points".
Grid MakeGrid(const std::string& field, const std::string& rangeText, const Range& range,
              size_t points, size_t limit);

// What keeps a checked range (CheckRange) and `points` from making a grid; MakeGrid words each.
enum class GridFault { none, pointsOfOneValue, stepAndPoints, tooFewPoints, tooManyPoints,
                       noStep, tooManyValues };
// MakeGrid's grid into `g`, or why there is none (`g` then undefined).
GridFault BuildGrid(const Range& range, size_t points, size_t limit, Grid& g);

} // namespace talvo

#endif
