// One curve of a plug-in: the impedance as a function of the volume, with the other six read
// inputs held fixed, and the kind of value at each point.
#ifndef TALVO_CURVE_H
#define TALVO_CURVE_H

#include "numbers.h"
#include "typed_value.h"
#include "plugin.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

enum class ValueKind { Finite, OutOfRange, NaN, PlusInfinity, MinusInfinity };

inline ValueKind KindOf(double v)
{
    if (v == OutOfRangeImpedance)
        return ValueKind::OutOfRange;
    if (std::isnan(v))
        return ValueKind::NaN;
    if (std::isinf(v))
        return v > 0 ? ValueKind::PlusInfinity : ValueKind::MinusInfinity;
    return ValueKind::Finite;
}

inline const char* KindName(ValueKind k)
{
    switch (k) {
    case ValueKind::OutOfRange: return "out of range (OutOfRangeImpedance)";
    case ValueKind::NaN: return "NaN";
    case ValueKind::PlusInfinity: return "+infinity";
    case ValueKind::MinusInfinity: return "-infinity";
    default: return "finite";
    }
}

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
