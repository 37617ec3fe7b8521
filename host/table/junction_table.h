// vdfhost table: a modeller's own table of junctions, one row in and one row out, every input
// column kept and the impedance and its status added. Columns feed Calc's arguments by Calc's
// names, by the plug-in's own names for them (the plug-in list's aliases: diameter, Q, T, J,
// t0, divisor) or as a map says; a model-wide parameter without a column takes a set value or
// the plug-in's default, a junction's own attribute must have one or a set value
// (table_binding.h). The file is read by TableReader (table_reader.h).
#ifndef TALVO_JUNCTION_TABLE_H
#define TALVO_JUNCTION_TABLE_H

#include "notation.h"
#include "text_encoding.h"
#include "plugin.h"
#include "plugin_list.h"
#include "table_binding.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

struct TableSettings : TableReading {
    bool keepGoing = false;         // a bad row is marked bad_input instead of stopping the run
    bool bits = false;              // add the result's 64 bits (impedance_bits)
    bool explain = false;           // add the values the body formed on the way (calculus.h)
    bool console = false;           // the output is a console: no byte-order mark shown
    std::string expect;             // the column of another program's results, or empty
    // Called now and then while the rows are read (with the rows so far) and once at the end
    // (last), when progress is on.
    std::function<void(size_t rows, bool last)> onProgress;
};

// Why a cell is not a value of `input` (empty when it is one); the value goes to the input's
// member of `in`. ParseSetValue reads a --set value as the command line writes numbers.
std::string ParseValue(std::string_view text, const talvo::ReadInput& input, const Notation& notation,
                       talvo::CalcInputs& in);
std::string ParseSetValue(std::string_view text, const talvo::ReadInput& input, talvo::CalcInputs& in);

// What a run tells its caller: the notes, one a line, to be shown once the output is complete
// (which column or value feeds each argument, the bad rows with keepGoing, the rows that differ
// from the expected column, the count of each status, a table without rows), how many rows
// differ and how many were marked bad_input.
struct TableOutcome {
    std::vector<std::string> notes;
    size_t differing = 0;
    size_t badInput = 0;
};

// Reads `input` row by row and writes the rows with their results to `out`. Throws Refusal,
// naming the file, line, column and value, for a mistake. With `expect`, each row's result is
// checked against the column's value as printed (expected_value.h) and a column `check` says
// same or differs.
TableOutcome EvaluateTable(const std::vector<const talvo::Plugin*>& plugins, std::FILE* input,
                          const TableSettings& settings, std::ostream& out);

} // namespace talvo

#endif
