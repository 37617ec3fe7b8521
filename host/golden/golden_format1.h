// The first golden format, still read so that files already written keep working (golden now
// writes dense files, dense_golden.h): text, one row a call, every double as an exact hex float
// (every NaN as "nan"), the rows those of GoldenInputs(), all of them:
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
#ifndef TALVO_GOLDEN_FORMAT1_H
#define TALVO_GOLDEN_FORMAT1_H

#include "golden_reader.h"
#include "plugin.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace talvo {

constexpr const char* kFirstGoldenMagic = "vdfhost golden 1";

// The inputs of the table, the same for every plug-in: switch points and their neighbouring
// doubles, every diameter from 12 to 41 and integer extremes, zero, negative, NaN, tiny, huge,
// subnormal and infinite values of each input, and a fixed pseudo-random spread.
std::vector<talvo::CalcInputs> GoldenInputs();

// Reads the rest of a file of this format, whose first line (the magic) `lines` has read, and
// compares `plugin` with it; writes the report and returns the number of rows that differ (each
// named by its line). Throws Refusal when the file is malformed, incomplete, edited, holds
// anything after 'end', or belongs to another plug-in.
uint64_t VerifyFirstFormat(const talvo::Plugin& plugin, GoldenLines& lines, std::ostream& out);

} // namespace talvo

#endif
