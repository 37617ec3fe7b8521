/*
 * Turns the status of a result into a short text by looking again at the inputs and the plug-in's
 * facts; the curve is not computed again. ReasonOf picks a helper by status, and the helper joins
 * the causes it finds with "; ". Where it finds none, it falls back on a general phrase, so its
 * text is not empty.
 */
#include "reasons.h"

#include "plugin_facts.h"
#include "numbers.h"

#include <cmath>

namespace talvo {

namespace {

void Add(std::string& list, const std::string& item) { list += (list.empty() ? "" : "; ") + item; }

// FindArgument gives null for a null fact as well, so a plug-in the list does not hold gets Calc's
// own argument names.
std::string Name(const talvo::PluginFact* fact, const talvo::ReadInput& r)
{
    const talvo::ArgumentFact* a = FindArgument(fact, r.name);
    return a ? a->alias : r.name;
}

// The bounds of the domain that the inputs lie outside of, each once.
std::string OutOfRange(const talvo::PluginFact* fact, const talvo::CalcInputs& in)
{
    if (!fact)
        return "outside the function's domain";
    std::string why;
    for (size_t i = 0; i < fact->argumentCount; ++i) {
        const talvo::ArgumentFact& a = fact->arguments[i];
        const double v = ValueOf(in, *a.input);
        if (a.above && v <= a.aboveValue) // ordered, as the plug-ins test it: a NaN passes
            Add(why, std::string(a.argument) + " <= " + a.above);
        // The full int32_t range stands for no bounds. Both ends belong to the domain: with 13 to
        // 40, 41 is reported and 40 is not.
        const bool bounded = a.min != INT32_MIN || a.max != INT32_MAX;
        if (a.isInteger && bounded && (v < a.min || v > a.max))
            Add(why, std::string(a.alias) + " " + InputText(in, *a.input) + " outside " +
                         std::to_string(a.min) + " to " + std::to_string(a.max));
    }
    for (size_t s = 0; s < fact->switchPointCount; ++s) {
        const talvo::SwitchPoint& p = fact->switchPoints[s];
        // A switch point without a `beyond` text is passed over; the others count from the volume
        // p.value itself on.
        if (p.beyond && p.integerFrom <= in.integerValue && in.integerValue <= p.integerTo &&
            in.volume >= p.value)
            Add(why, std::string(p.beyond) + " at volume " + Shortest(in.volume));
    }
    return why.empty() ? std::string("outside the domain: ") + fact->domain : why;
}

// The read inputs for which `test` holds: "capacity is nan", "volume -5 is negative".
template <class Test>
std::string Inputs(const talvo::PluginFact* fact, const talvo::CalcInputs& in, Test test)
{
    std::string why;
    // Empty texts are dropped here, since Add would still write a separator for them.
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (Reads(fact, r))
            if (const std::string t = test(r, ValueOf(in, r)); !t.empty())
                Add(why, t);
    return why;
}

std::string NotANumber(const talvo::PluginFact* fact, const talvo::CalcInputs& in)
{
    std::string why = Inputs(fact, in, [&](const talvo::ReadInput& r, double v) {
        return std::isnan(v) || std::isinf(v) ? Name(fact, r) + " is " + Shortest(v) : "";
    });
    if (why.empty()) // 0 / 0 under the root: a zero period, or Q 0 with no volume
        why = Inputs(fact, in, [&](const talvo::ReadInput& r, double v) {
            // The member pointer identifies periodLength whatever alias the plug-in gives it;
            // other real inputs at 0 are not named.
            const bool zero = r.isInteger || r.real == &talvo::CalcInputs::periodLength;
            return zero && v == 0 ? Name(fact, r) + " 0" : "";
        });
    return why.empty() ? "a negative value under the root (a negative J, Q, T or volume)" : why;
}

std::string Infinite(const talvo::PluginFact* fact, const talvo::CalcInputs& in)
{
    const std::string why = Inputs(fact, in, [&](const talvo::ReadInput& r, double v) {
        if (std::isinf(v))
            return Name(fact, r) + " is " + Shortest(v);
        return r.isInteger && v == 0 ? Name(fact, r) + " 0" : std::string();
    });
    return why.empty() ? "an overflow" : why;
}

std::string BelowBaseTime(const talvo::PluginFact* fact, const talvo::CalcInputs& in)
{
    const std::string why = Inputs(fact, in, [&](const talvo::ReadInput& r, double v) {
        // baseTime is what the result is held against, so its own sign is not reported as a cause.
        const bool base = r.real == &talvo::CalcInputs::baseTime;
        return !base && v < 0 ? Name(fact, r) + " " + InputText(in, r) + " is negative" : "";
    });
    return why.empty() ? "below baseTime " + Shortest(in.baseTime) : why;
}

} // namespace

// `status` must be the one StatusOf gave for this result and these inputs: the helpers do not
// check it. `result` itself enters the text only for AboveOutOfRange.
std::string ReasonOf(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                     talvo::ResultStatus status)
{
    switch (status) {
    case ResultStatus::OutOfRange: return OutOfRange(fact, in);
    case ResultStatus::Nan: return NotANumber(fact, in);
    case ResultStatus::Infinite: return Infinite(fact, in);
    case ResultStatus::BelowBaseTime: return BelowBaseTime(fact, in);
    case ResultStatus::AboveOutOfRange:
        return Shortest(result) + " above OutOfRangeImpedance at volume " + Shortest(in.volume);
    default: return "";
    }
}

} // namespace talvo
