// The SVG chart of vdfhost fit: observed against fitted impedance, with the line where they are
// equal, and beside it the residuals (observed - fitted) against volume, in the plot chart's
// style (chart.h). Rows left out of the fit are drawn hollow. Its title holds the estimates
// (fit_digits.h), its axes the units of the plug-in list and round ticks (1, 2 or 5 times a
// power of ten) from the data's extremes out to the next tick.
#ifndef TALVO_FIT_CHART_H
#define TALVO_FIT_CHART_H

#include "observations.h"

#include <ostream>
#include <string>

namespace talvo {

void WriteFitChart(const std::string& id, const ObservationTable& table,
                   const std::vector<FitParameter>& parameters, const FitResult& result, std::ostream& out);

} // namespace talvo

#endif
