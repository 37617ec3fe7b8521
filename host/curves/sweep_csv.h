// The CSV of a sweep, as vdfhost sweep writes it and the page exports it: a header of the read
// inputs in the shown order (talvo::readInputs), then the result three ways, then the extras
// asked for (derivatives, the integral over volume, calculus.h), each three ways too; one row a
// call. With a decimal point the fields are separated by ',', with a decimal comma by ';'. With
// several plug-ins a first column, "plugin", names each row's GetID.
#ifndef TALVO_SWEEP_CSV_H
#define TALVO_SWEEP_CSV_H

#include "calc_inputs.h"
#include "grid.h"
#include "plugin_list.h"

#include <string>
#include <vector>

namespace talvo {

// The columns a sweep adds to Calc's: derivatives with respect to Calc's read doubles (slope
// indices of calculus.h) and the integral over volume from 0 to the row's volume.
struct SweepExtras {
    std::vector<int> slopes;
    bool integral = false;
};

// The header line: "volume,volumeDivisor,...,result,result_hex,result_bits", then "d_NAME,
// d_NAME_hex,d_NAME_bits" for each slope and "integral,integral_hex,integral_bits,
// integral_status" for the integral.
std::string SweepHeader(bool several, char decimal, const SweepExtras& extras = {});

// One row: the volume in the grid's one notation, every other input as the shortest decimal
// (the integer in decimal), the result, its hex float and its bits, then the extras from the
// body of `fact` (which must have one when extras are asked for). `pluginId` null: no plugin
// column.
void AppendSweepRow(std::string& out, const Grid& g, const talvo::CalcInputs& in, double result,
                    const char* pluginId, char decimal, const PluginFact* fact = nullptr,
                    const SweepExtras& extras = {});

} // namespace talvo

#endif
