// The SVG chart of vdfhost fit: observed against fitted impedance, with the line where they are
// equal, and beside it the residuals (observed - fitted) against volume, in the plot chart's
// style (chart.h). Rows left out of the fit are drawn hollow.
#ifndef TALVO_FIT_CHART_H
#define TALVO_FIT_CHART_H

#include "observations.h"

#include <ostream>
#include <string>

namespace talvo {

void WriteFitChart(const std::string& id, const ObservationTable& table, const FitResult& result,
                   std::ostream& out);

} // namespace talvo

#endif
