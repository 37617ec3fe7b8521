// vdfhost plot: curves of one or more plug-ins as an SVG chart. Stretches where a plug-in
// answers OutOfRangeImpedance, NaN or an infinity are gaps in the line, marked by a hatched band
// along the volume axis (class "out-of-range" or "not-finite", with data-from and data-to, and data-series
// naming the curve, as its paths do), never
// drawn as values.
#ifndef VDFHOST_PLOT_H
#define VDFHOST_PLOT_H

#include "plugin.h"

#include <ostream>
#include <string>
#include <vector>

namespace vdfhost {

struct PlotSettings {
    talvo::CalcInputs inputs;
    double from = 0.0, to = 0.0;
    std::vector<int32_t> integers;
    int points = 1000;
    bool logY = false;
    bool hasYMin = false, hasYMax = false;
    double yMin = 0.0, yMax = 0.0;
    std::string title;
    std::string integerLabel = "integerValue"; // how the legend names the integer input
};

void WritePlot(const std::vector<const talvo::Plugin*>& plugins, const PlotSettings& settings,
               std::ostream& out);

} // namespace vdfhost

#endif
