// The SVG chart of vdfhost plot: curves of one or more plug-ins. Stretches where a plug-in's
// result is no ok value (CurveStatus: OutOfRangeImpedance or above, NaN, an infinity) are gaps in
// the line, marked by a hatched band along the volume axis (class "out-of-range" or
// "not-finite", with data-from and data-to, and data-series naming the curve, as its paths do),
// never drawn as values nor counted in the impedance axis.
#ifndef TALVO_CHART_H
#define TALVO_CHART_H

#include "curve.h"
#include "plugin.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace talvo {

struct ChartSettings {
    // One per plug-in, in the order given: its fixed inputs and integer values, and the volume
    // range (FROM and TO, no step), the same in all.
    std::vector<CurveSettings> curves;
    int points = 1000;    // samples per curve, before the edges are narrowed
    bool logY = false;
    bool hasYMin = false, hasYMax = false;
    double yMin = 0.0, yMax = 0.0;
    std::string title;
    std::string integerLabel = "integerValue"; // how the legend names the integer input

    const Range& volumes() const { return curves.front().volumes; }
};

// The fewest doubles an axis spans, from one end to the other: fewer cannot be told apart along
// the chart's width of about 600 points, and tick steps below one unit in the last place would
// not advance.
constexpr uint64_t minAxisDoubles = 1000;

// Throws a Refusal (of the fields "volume", "y-min", "y-max") when the axes the settings ask
// for cannot be drawn: a volume range or y-min to y-max holding fewer than minAxisDoubles doubles, or a log axis that would end
// at a power of ten beyond the doubles (0 or infinity).
void CheckAxes(const ChartSettings& settings);

// The charts' style, for every chart vdfhost draws: the colour of a series (a colour-blind safe
// palette, repeating) and the font.
const char* ChartColour(size_t series);
inline constexpr const char* chartFont = "Helvetica, Arial, sans-serif";

void WriteChart(const std::vector<const talvo::Plugin*>& plugins, const ChartSettings& settings,
                std::ostream& out);

} // namespace talvo

#endif
