// vdfhost table: a modeller's own table of junctions, one row in and one row out, every input
// column kept and the impedance and its status added. Columns feed Calc's arguments by Calc's
// names, by the plug-in's own names for them (the plug-in list's aliases: diameter, Q, T, J,
// t0, divisor) or as --map says; a model-wide parameter without a column takes --set or the
// plug-in's default, a junction's own attribute must have one or --set (table_binding.h).
#ifndef TALVO_JUNCTION_TABLE_H
#define TALVO_JUNCTION_TABLE_H

#include "notation.h"
#include "text_encoding.h"
#include "plugin.h"
#include "plugin_list.h"
#include "table_binding.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

struct TableSettings : TableReading {
    bool keepGoing = false;         // a bad row is marked bad_input instead of stopping the run
    bool bits = false;              // add the result's 64 bits (impedance_bits)
    bool explain = false;           // add the values the body formed on the way (calculus.h)
    bool progress = false;          // a progress line on standard error while it runs
    bool console = false;           // the output is a console: no byte-order mark shown
    std::string expect;             // --expect: the column of another program's results
    Encoding encoding = Encoding::Unknown; // --encoding; Unknown: what the bytes show
};

// Why a cell is not a value of `input` (empty when it is one); the value goes to the input's
// member of `in`. ParseSetValue reads a --set value as the command line writes numbers.
std::string ParseValue(std::string_view text, const talvo::ReadInput& input, const Notation& notation,
                       talvo::CalcInputs& in);
std::string ParseSetValue(std::string_view text, const talvo::ReadInput& input, talvo::CalcInputs& in);

// What a run tells its caller: the notes for standard error, to be shown once the output is
// complete (which column or value feeds each argument, the bad rows with keepGoing, the rows
// that differ from --expect's column, the count of each status), how many rows differ and how
// many were marked bad_input.
struct TableOutcome {
    std::string notes;
    size_t differing = 0;
    size_t badInput = 0;
};

// Reads `input` row by row and writes the rows with their results to `out`. Throws UsageError,
// naming the file, line, column and value, for a mistake. With --expect, each row's result is
// checked against the column's value as printed (expected_value.h) and a column `check` says
// same or differs.
TableOutcome EvaluateTable(const std::vector<const talvo::Plugin*>& plugins, std::FILE* input,
                          const TableSettings& settings, std::ostream& out);

} // namespace talvo

#endif
