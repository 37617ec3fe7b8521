// The golden files of vdfhost golden and verify: the results of one build on a set of Calc
// inputs, and the comparison of another build (rebuilt, other bitness, other platform) with
// them. golden writes dense files (dense_golden.h); verify reads those and files of the first
// format (golden_format1.h), told apart by their first line.
#ifndef TALVO_GOLDEN_FILE_H
#define TALVO_GOLDEN_FILE_H

#include "plugin.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace talvo {

// Writes the dense golden file of `rows` rows (dense_golden.h).
void WriteGolden(const talvo::Plugin& plugin, uint64_t rows, std::ostream& out);

// Compares the plug-in with the golden file `file` of either format; writes the report and returns the number of
// rows that differ. Throws Refusal for a file that cannot be read, is malformed, incomplete
// or edited, holds anything after 'end', or belongs to another plug-in.
size_t VerifyGolden(const talvo::Plugin& plugin, const std::string& file, std::ostream& out);

} // namespace talvo

#endif
