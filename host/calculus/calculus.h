// What a plug-in's body gives beyond its value, computed from that same body (the plug-ins'
// bodies are templates over their number type, compiled into this library):
//
//   Differentiate  the value and its derivatives with respect to every continuous read input
//                  (or one of them), by forward-mode dual numbers (dual.h): one call, one
//                  evaluation
//   Integrate      the integral over volume from a lower volume to the inputs' volume, the other
//                  inputs fixed, by adaptive Gauss-Kronrod quadrature split at the plug-in
//                  list's switch points, with its status
//   Explain        the values the body computes on the way to its result, by name
//
// Each takes the plug-in's row of the list (plugin_list.h) and Calc's seven read inputs. The
// value every one of them starts from has Calc's bits: the body runs the same operations in the
// same order. A row whose body this library does not carry is refused (false, or status
// NoBody); a plug-in file is not needed.
#ifndef TALVO_CALCULUS_H
#define TALVO_CALCULUS_H

#include "dual.h"
#include "calc_inputs.h"
#include "plugin_list.h"

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

// The inputs of the slopes, Calc's read doubles in Calc's order (capacity, baseTime, volume,
// periodLength, delayParameter, volumeDivisor): slope k is the derivative with respect to
// SlopeInput(k). integerValue takes whole numbers only and has none.
const ReadInput& SlopeInput(int k);
// The index of the read input of this name (Calc's), or -1 when it has no slope.
int SlopeIndex(const std::string& name);

// Whether this library carries the row's body.
bool HasBody(const PluginFact& fact);

struct Derivatives {
    double value = 0.0;          // Calc's result, bit for bit
    double slope[slopeCount] = {}; // d value / d SlopeInput(k); NaN where the value is out of range
    // The inputs' volume is a point where the curve changes (a step or a bend of the list's
    // switch points): the slopes are those of the piece the value belongs to, one-sided, not a
    // difference across the change.
    bool atSwitchPoint = false;
};

// The value and all its slopes at `in`; false (out untouched) for a row without a body.
bool Differentiate(const PluginFact& fact, const CalcInputs& in, Derivatives& out);

// The value and one slope, with respect to SlopeInput(k) alone: one tangent carried, not six.
struct Derivative {
    double value = 0.0;
    double slope = 0.0;
    bool atSwitchPoint = false;
};
// false (out untouched) for a row without a body or a k outside 0 to slopeCount - 1.
bool Differentiate(const PluginFact& fact, const CalcInputs& in, int k, Derivative& out);

// The point where the curve changes at `in`: the volume over volumeDivisor is a listed volume
// of a change of piece (Derivatives::atSwitchPoint).
bool AtSwitchPoint(const PluginFact& fact, const CalcInputs& in);

enum class IntegralStatus {
    Ok,           // within the tolerance
    OutOfRange,   // the result is OutOfRangeImpedance on a stretch of the interval
    Nan,          // NaN on a stretch (or a bound is NaN)
    Infinite,     // infinite on a stretch, or a bound is infinite
    NotConverged, // the quadrature did not reach the tolerance: the value is its best estimate
    NoBody,       // the library does not carry the row's body
};
// "ok", "out_of_range", "nan", "infinite", "not_converged", "no_body"
const char* IntegralStatusLabel(IntegralStatus s);
constexpr size_t integralStatusCount = 6;

struct Integral {
    double value = 0.0; // NaN unless Ok or NotConverged
    double error = 0.0; // the quadrature's estimate of |value - the integral|
    IntegralStatus status = IntegralStatus::Ok;
    long evaluations = 0; // of the body
};

// The relative tolerance Integrate aims at, of the sum of the pieces' magnitudes.
constexpr double integralTolerance = 1e-12;

// The integral of the result over volume from lowerVolume to in.volume, every other input as
// `in` has it (negative when lowerVolume > in.volume).
Integral Integrate(const PluginFact& fact, const CalcInputs& in, double lowerVolume);

// The volumes, ascending, where the row's curve changes at these inputs: a change of piece
// where volume / volumeDivisor reaches a listed volume, and the bound of the domain (what holds
// "beyond" it) at the listed volume itself.
std::vector<double> VolumeBreaks(const PluginFact& fact, const CalcInputs& in);

// The most values a body notes on the way.
constexpr size_t maxExplained = 8;

struct Explanation {
    double result = 0.0; // Calc's result, bit for bit
    size_t count = 0;
    const char* names[maxExplained] = {}; // "entryCapacity", "saturation", ... (body_notes.h)
    double values[maxExplained] = {};
};

// The values the body noted at `in`, in the order it formed them: fewer where it returned
// early (out of range, a piece without some). false for a row without a body.
bool Explain(const PluginFact& fact, const CalcInputs& in, Explanation& out);

// The names Explain gives the row at the list's defaults, where every body notes all it can:
// the fixed columns of an explanation of many rows. Empty for a row without a body.
std::vector<const char*> ExplainedNames(const PluginFact& fact);

// The value of name in e, or NaN when the body did not note it.
double ExplainedValue(const Explanation& e, const char* name);

} // namespace talvo

#endif
