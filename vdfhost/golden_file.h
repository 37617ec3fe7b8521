// The golden files of vdfhost golden and verify: the results of one build on a set of Calc
// inputs, and the comparison of another build (rebuilt, other bitness, other platform) with
// them. golden writes dense files (dense_golden.h); verify reads those and the first format,
// still read so that files already written keep working: text, one row a call, every double as
// an exact hex float (every NaN as "nan"), the rows those of GoldenInputs(), all of them:
//
//     vdfhost golden 1
//     id KV_4armig
//     name Kreisverkehr_4armig
//     build 64-bit Linux shared library TalvoVDF_Kreisverkehr_4armigx64.so
//     columns volume volumeDivisor integerValue capacity baseTime periodLength delayParameter result
//     rows 8123
//     0x1.f4p+9 0x1p+0 20 0x1.f4p+9 0x1.4p+3 0x1p-2 0x1p-1 0x1.59bb...p+3
//     ...
//     end
#ifndef VDFHOST_GOLDEN_FILE_H
#define VDFHOST_GOLDEN_FILE_H

#include "plugin.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vdfhost {

struct GoldenRow {
    talvo::CalcInputs in;
    double result = 0.0;
};

// The inputs of the table, the same for every plug-in: switch points and their neighbouring
// doubles, every diameter from 12 to 41 and integer extremes, zero, negative, NaN, tiny, huge,
// subnormal and infinite values of each input, and a fixed pseudo-random spread.
std::vector<talvo::CalcInputs> GoldenInputs();

// Writes the dense golden file of `rows` rows (dense_golden.h).
void WriteGolden(const talvo::Plugin& plugin, uint64_t rows, std::ostream& out);

// Compares the plug-in with the golden file `file` of either format; writes the report and returns the number of
// rows that differ. Throws UsageError for a file that cannot be read, is malformed, incomplete
// or edited, holds anything after 'end', or belongs to another plug-in.
size_t VerifyGolden(const talvo::Plugin& plugin, const std::string& file, std::ostream& out);

} // namespace vdfhost

#endif
