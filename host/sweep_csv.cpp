/*
 * Builds sweep CSV text in memory; the header and the rows walk talvo::readInputs in the same
 * order, so columns line up as long as the caller passes both the same decimal, and a pluginId
 * exactly when several was true.
 */
#include "sweep_csv.h"

#include "notation.h"
#include "numbers.h"

namespace vdfhost {

namespace {

// Fields are written unquoted, so with a decimal comma a value such as 0,5 would split in two if
// ',' also separated the fields.
char Separator(char decimal) { return decimal == ',' ? ';' : ','; }

} // namespace

std::string SweepHeader(bool several, char decimal)
{
    const char sep = Separator(decimal);
    std::string h = several ? std::string("plugin") + sep : std::string();
    for (const talvo::ReadInput& r : talvo::readInputs)
        (h += r.name) += sep;
    return h + "result" + sep + "result_hex" + sep + "result_bits\n";
}

void AppendSweepRow(std::string& out, const Grid& g, const talvo::CalcInputs& in, double result,
                    const char* pluginId, char decimal)
{
    const char sep = Separator(decimal);
    if (pluginId)
        (out += pluginId) += sep;
    for (const talvo::ReadInput& c : talvo::readInputs) {
        // isInteger decides which member pointer may be followed, integer or real; volume is
        // recognised by comparing that pointer, not by name or position.
        if (c.isInteger)
            out += std::to_string(in.*c.integer);
        else
            out += WithDecimalMark(c.real == &talvo::CalcInputs::volume ? g.Text(in.volume)
                                                                        : Shortest(in.*c.real),
                                   decimal);
        // Every input ends with its separator, so the result follows directly, as in the header.
        out += sep;
    }
    ((out += WithDecimalMark(Shortest(result), decimal)) += sep) += HexFloat(result);
    (out += sep) += HexBits(result);
    out += '\n';
}

} // namespace vdfhost
