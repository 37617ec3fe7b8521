/*
 * Turns a range and an optional point count into a Grid, and writes its values as text. BuildGrid
 * does the arithmetic and reports a refusal as a GridFault; MakeGrid calls it and throws that
 * fault as a worded Refusal. The notation is settled once, from the numbers that define the grid,
 * so Text writes finite values in one form.
 */
#include "grid.h"

#include "refusal.h"

#include <charconv>
#include <cmath>

namespace talvo {

namespace {

// Fixed notation fits where no value needs more than about 16 digits before the point and none
// of the numbers that make the grid is tiny.
constexpr double fixedAbove = 1e16, fixedBelow = 1e-6;

// Zero is let through apart: it lies below fixedBelow, yet needs no exponent.
bool FitsFixed(double v)
{
    const double a = std::fabs(v);
    return a == 0.0 || (a < fixedAbove && a >= fixedBelow);
}

} // namespace

std::string Grid::Text(double v) const
{
    if (!std::isfinite(v))
        return Shortest(v);
    // Room for the longest fixed form of a double: 309 digits before the point, or about 324 after
    // it.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v,
                                 fixedNotation ? std::chars_format::fixed : std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

Grid MakeGrid(const std::string& field, const std::string& rangeText, const Range& range,
              size_t points, size_t limit)
{
    Grid g;
    switch (BuildGrid(range, points, limit, g)) {
    case GridFault::none:
        return g;
    case GridFault::pointsOfOneValue:
        throw Refusal::Field(field, rangeText, std::to_string(points) +
                                                   " points of the single value {value}; give a range FROM:TO");
    case GridFault::stepAndPoints:
        throw Refusal::Field(field, rangeText, "{value} has a STEP, and {points} is given too: keep one");
    case GridFault::tooFewPoints:
        throw Refusal::Field("points", "", "a range FROM:TO needs at least 2 points");
    case GridFault::tooManyPoints:
        throw Refusal::Field("points", "", "more than " + std::to_string(limit));
    case GridFault::noStep:
        throw Refusal::Field(field, rangeText, "{value} needs a STEP (FROM:TO:STEP) or {points} N");
    case GridFault::tooManyValues:
        break;
    }
    // Reached only through tooManyValues, the one case that leaves the switch.
    throw Refusal::Field(field, "", "more than " + std::to_string(limit) + " values; take a larger step");
}

GridFault BuildGrid(const Range& range, size_t points, size_t limit, Grid& g)
{
    g = Grid();
    g.from = range.from;
    g.to = range.to;
    // A single value keeps the default count of 1 and step of 0, whatever STEP the range carries.
    if (range.from == range.to) {
        if (points > 1)
            return GridFault::pointsOfOneValue;
    } else if (points > 0) {
        if (range.step > 0.0)
            return GridFault::stepAndPoints;
        if (points < 2)
            return GridFault::tooFewPoints;
        if (points > limit)
            return GridFault::tooManyPoints;
        g.count = points;
        g.step = (range.to - range.from) / static_cast<double>(points - 1);
        g.pointsEndOnTo = true;
    } else {
        if (!(range.step > 0.0))
            return GridFault::noStep;
        const double intervals = (range.to - range.from) / range.step;
        // Tested before the cast below, as a huge quotient would not fit size_t; the negated form
        // refuses NaN too.
        if (!(intervals < static_cast<double>(limit)))
            return GridFault::tooManyValues;
        // For 0:0.3:0.1 the quotient is 2.9999999999999996, which alone would truncate to 3
        // values; the small addition makes it 4, and operator[] then cuts the last,
        // 0.30000000000000004, back to TO.
        g.step = range.step;
        // A quotient a hair below a whole number still reaches TO.
        g.count = static_cast<size_t>(intervals + 1e-9) + 1;
    }
    g.fixedNotation = FitsFixed(g.from) && FitsFixed(g.to) && (g.step == 0.0 || FitsFixed(g.step));
    return GridFault::none;
}

} // namespace talvo
