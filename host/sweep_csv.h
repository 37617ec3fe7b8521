// The CSV of a sweep, as vdfhost sweep writes it and the page exports it: a header of the read
// inputs in the shown order (talvo::readInputs), then the result three ways; one row a call.
// With a decimal point the fields are separated by ',', with a decimal comma by ';'. With
// several plug-ins a first column, "plugin", names each row's GetID.
#ifndef VDFHOST_SWEEP_CSV_H
#define VDFHOST_SWEEP_CSV_H

#include "grid.h"
#include "plugin_list.h"

#include <string>

namespace vdfhost {

// The header line: "volume,volumeDivisor,...,result,result_hex,result_bits\n".
std::string SweepHeader(bool several, char decimal);

// One row: the volume in the grid's one notation, every other input as the shortest decimal
// (the integer in decimal), the result, its hex float and its bits. `pluginId` null: no
// plugin column.
void AppendSweepRow(std::string& out, const Grid& g, const talvo::CalcInputs& in, double result,
                    const char* pluginId, char decimal);

} // namespace vdfhost

#endif
