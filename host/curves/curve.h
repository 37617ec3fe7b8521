// One curve of a plug-in: the impedance as a function of the volume, with the other six read
// inputs held fixed, and the kind of value at each point.
#ifndef TALVO_CURVE_H
#define TALVO_CURVE_H

#include "numbers.h"
#include "typed_value.h"
#include "plugin.h"
#include "result_status.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// A value of a curve by the one classification of results (result_status.h). A curve draws a
// value below baseTime (Drawn), so it is not told apart here: a curve's values are Ok,
// OutOfRange, AboveOutOfRange, Nan or Infinite, and all but Ok are gaps.
inline ResultStatus CurveStatus(double v) { return StatusOf(v, false, 0.0); }

class Curve {
public:
    Curve(const talvo::Plugin& plugin, talvo::CalcInputs inputs, int32_t integerValue)
        : plugin_(plugin), inputs_(inputs)
    {
        inputs_.integerValue = integerValue;
    }
    double operator()(double volume) const
    {
        talvo::CalcInputs in = inputs_;
        in.volume = volume;
        return plugin_.calc(in);
    }
    int32_t integerValue() const { return inputs_.integerValue; }

private:
    const talvo::Plugin& plugin_;
    talvo::CalcInputs inputs_;
};

// What curve commands evaluate for one plug-in: each integer value over a volume range, the
// rest fixed.
struct CurveSettings {
    talvo::CalcInputs inputs;
    Range volumes;
    std::vector<int32_t> integers;
};

} // namespace talvo

#endif
