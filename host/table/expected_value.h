// A result checked against what another program printed for the same inputs (vdfhost table
// --expect): the host's own impedances, exported with as many digits as it chose.
//
// A printed value stands for every double that prints the same: with k digits after the
// decimal mark (fixed notation, "10.804", "11") the result matches when it rounds to the same k
// decimals; with an exponent ("1.0804e+01", "1e+11") when it rounds to the same significant
// digits of the mantissa. A value printed in full (the shortest text that reads back to one
// double, or more digits) therefore matches only that double. Hex floats match their exact
// double; inf and nan match inf and nan.
#ifndef TALVO_EXPECTED_VALUE_H
#define TALVO_EXPECTED_VALUE_H

#include "plugin.h"
#include "plugin_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// Whether `result` prints as `text` did; `printed` is the value `text` reads as, `decimal` the
// file's decimal mark ('.' or ','). `text` is without surrounding blanks.
bool MatchesPrinted(std::string_view text, char decimal, double printed, double result);

// One way the host's wiring may differ from the table's: inputs as the plug-in would have read
// them, and what to tell the modeller ("volume and integerValue (diameter) swapped").
struct MixUp {
    std::string what;
    talvo::CalcInputs in;
};

// The arguments `reads` (the plug-in's read inputs, each with its label) as they would arrive
// when two of them are swapped, when one of them sits one position before or after its own (the
// position it leaves then holds 0, as an unwired one does), and when all of them are shifted by
// one position (0 in the unread ones). A candidate is left out when a value cannot be the other
// input's (a fraction for integerValue).
struct LabelledInput {
    const talvo::ReadInput* input;
    std::string label;
};
std::vector<MixUp> MixUps(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in);

} // namespace talvo

#endif
