// A table of observations for a fit: each row one junction's attributes (bound to Calc's
// arguments as `vdfhost table` binds them, in the file's notation as the table reads it), the
// observed impedance and an optional weight. The table is read by the table's own reader
// (table_reader.h): its encodings, notation, delimiter and row rules are the table's. A row
// whose observed cell is empty is left out of the fit as one with nan is, and said in the notes.
// The rows are kept as the file has them, so the residuals are written as every input row
// unchanged with the fit's columns added, in the file's encoding.
#ifndef TALVO_OBSERVATIONS_H
#define TALVO_OBSERVATIONS_H

#include "fit.h"
#include "notation.h"
#include "table_binding.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace talvo {

struct ObservationSettings : TableReading {
    std::string observed = "observed"; // the observed impedance's column
    std::string weight;                // the weight's column; empty: every row weighs 1
    std::string cluster;               // the column of each row's cluster; empty: none
    std::vector<const talvo::ReadInput*> fitted; // never from a column
};

struct ObservationTable {
    std::string inputName;
    Binding binding;
    Notation notation;
    std::vector<Observation> rows;
    char separator = ',';
    bool byteOrderMark = false;
    bool utf16 = false;                        // read from UTF-16 and written so
    std::string header, headerEnd;             // the header's bytes and line end
    std::vector<std::string> raw, lineEnds;    // each row's cells as the file has them
    std::string observedColumn;                // as the header names it
    std::vector<std::string> columns;          // the header's names, as UTF-8
    // For standard error: the encoding, what feeds each argument, the rows without an
    // observed value.
    std::vector<std::string> notes;
    // A column named as a junction's identity is (junction, node, knoten, intersection, site,
    // each alone or with id, no, nr) whose values repeat, with how many it holds: its rows are not independent. Empty: none.
    std::string junctionColumn;
    size_t junctions = 0;
};

// Reads the whole table for the plug-in with this GetID and GetName. Throws Refusal, naming
// the file, line, column and value, for a mistake: no observed column (naming the columns
// there are), a column for a fitted argument, a cell that is no number.
ObservationTable ReadObservations(const std::string& id, const std::string& name, std::FILE* input,
                                  const ObservationSettings& settings);

// Fit() over the table; throws Refusal naming the file, the line and the column at fault.
// Without clusters, a table with a junction column whose values repeat has a finding that its
// intervals assume independent rows, naming the option as "{cluster}".
FitResult FitObservations(const ObservationTable& table, const FitModel& model,
                          const std::vector<FitParameter>& parameters, const FitLimits& limits = {},
                          const FitMethod& method = {}, const FitInference& inference = {});

// Every input row unchanged, then fitted, residual (observed - fitted; empty for a row left out),
// status and reason, the numbers in the file's notation.
void WriteResiduals(const ObservationTable& table, const FitResult& result, std::ostream& out);

} // namespace talvo

#endif
