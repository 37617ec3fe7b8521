// Case tables: one case a row, the seven read inputs and the expected result, read with strtod
// (hex floats exact). A row is addressed by file:line in every message.
#ifndef TALVO_CONFORMANCE_TABLE_H
#define TALVO_CONFORMANCE_TABLE_H

#include "plugin.h"

#include <string>
#include <vector>

namespace conformance {

struct Expected {
    // Bits: a hex float, inf or a NaN with its bits (nan(0x7ff8000000000000)), compared bit for
    // bit, NaN bits and the sign of zero included. TenDigits: a decimal, compared in its first
    // 10 significant digits.
    enum Kind { Bits, TenDigits } kind = Bits;
    double value = 0.0;
    std::string text; // as written in the table
};

struct Row {
    std::string where;   // file:line
    std::string project; // the plug-in the row is for
    talvo::CalcInputs in;
    Expected want;
    std::string note; // the row's trailing comment
};

// Reads `path` (named `display` in messages). With `projectColumn` every row starts with the
// plug-in's project name, else all rows are for `project`. Keeps only the rows for `project`.
// Throws std::runtime_error naming file:line on a malformed row or an unreadable file.
std::vector<Row> ReadTable(const std::string& path, const std::string& display,
                           bool projectColumn, const std::string& project);

bool Matches(const Expected& want, double got);

// "file:line project: wanted <text> (%a) got %a [10 digits: ...] (note)"
std::string Describe(const Row& row, double got);

// %a of a double, a NaN as nan(0x<its bits>): the same text on every target.
std::string Hex(double v);

} // namespace conformance

#endif
