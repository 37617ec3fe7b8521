/*
 * Builds the CSV text of a sweep, the header and the rows apart. Both functions walk
 * talvo::readInputs and then the extras in the same order, so names and values line up only when
 * they get the same decimal mark and extras, and a column changed in one must change in the other.
 */
#include "sweep_csv.h"

#include "calculus.h"
#include "notation.h"
#include "numbers.h"

namespace talvo {

namespace {

char Separator(char decimal) { return decimal == ',' ? ';' : ','; }

// "1.5,0x1.8p+0,0x3ff8000000000000" for one value, the decimal in the file's mark.
void ThreeWays(std::string& out, double v, char decimal)
{
    const char sep = Separator(decimal);
    ((out += WithDecimalMark(Shortest(v), decimal)) += sep) += HexFloat(v);
    (out += sep) += HexBits(v);
}

} // namespace

std::string SweepHeader(bool several, char decimal, const SweepExtras& extras)
{
    const std::string sep(1, Separator(decimal));
    std::string h = several ? "plugin" + sep : std::string();
    for (const talvo::ReadInput& r : talvo::readInputs)
        (h += r.name) += sep;
    h += "result" + sep + "result_hex" + sep + "result_bits";
    for (const int k : extras.slopes) {
        const std::string d = "d_" + std::string(SlopeInput(k).name);
        h += sep + d + sep + d + "_hex" + sep + d + "_bits";
    }
    if (extras.integral)
        h += sep + "integral" + sep + "integral_hex" + sep + "integral_bits" + sep + "integral_status";
    return h + "\n";
}

// Appends to `out`, so one string can gather many rows. `pluginId` must be given exactly when the
// header was made with `several`, or the columns shift by one.
void AppendSweepRow(std::string& out, const Grid& g, const talvo::CalcInputs& in, double result,
                    const char* pluginId, char decimal, const PluginFact* fact,
                    const SweepExtras& extras)
{
    const char sep = Separator(decimal);
    if (pluginId)
        (out += pluginId) += sep;
    for (const talvo::ReadInput& c : talvo::readInputs) {
        if (c.isInteger)
            out += std::to_string(in.*c.integer);
        else
            out += WithDecimalMark(c.real == &talvo::CalcInputs::volume ? g.Text(in.volume)
                                                                        : Shortest(in.*c.real),
                                   decimal);
        out += sep;
    }
    ThreeWays(out, result, decimal);
    for (const int k : extras.slopes) {
        Derivative d;
        Differentiate(*fact, in, k, d);
        out += sep;
        ThreeWays(out, d.slope, decimal);
    }
    if (extras.integral) {
        // Each row integrates from 0 afresh and does not build on the row before, so rows may come
        // in any order.
        const Integral i = Integrate(*fact, in, 0.0);
        out += sep;
        ThreeWays(out, i.value, decimal);
        (out += sep) += IntegralStatusLabel(i.status);
    }
    out += '\n';
}

} // namespace talvo
