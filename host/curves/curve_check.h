// The engine of vdfhost check: scans curves on a fine grid, narrows every suspect point down to neighbouring
// doubles, and reports jumps, falling stretches, NaN, infinite and out-of-range stretches, slope
// changes, and how the curve changes from one integerValue to the next.
#ifndef TALVO_CURVE_CHECK_H
#define TALVO_CURVE_CHECK_H

#include "curve.h"
#include "plugin.h"

#include <ostream>
#include <vector>

namespace talvo {

struct CheckSettings {
    CurveSettings curves; // the volume range's FROM and TO; no step
    int steps = 20000;    // grid intervals per curve
};

// Writes the report; returns the number of findings (slope changes are noted, not counted).
int CheckCurves(const talvo::Plugin& plugin, const CheckSettings& settings, std::ostream& out);

} // namespace talvo

#endif
