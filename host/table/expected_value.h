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

#include "notation.h"
#include "plugin.h"
#include "plugin_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// Whether `result` prints as `text` did; `printed` is the value `text` reads as, `decimal` the
// file's decimal mark ('.' or ','). `text` is without surrounding blanks.
bool MatchesPrinted(std::string_view text, char decimal, double printed, double result);

// An argument the plug-in reads, with its label ("integerValue (diameter)") and what it
// describes (the plug-in list's Describes).
struct LabelledInput {
    const talvo::ReadInput* input;
    std::string label;
    talvo::Describes describes = talvo::Describes::Model;
};

// How a host put a double into Calc's integer position: to the nearest whole number (ties to
// the even one, as the processor converts), or toward zero (as C's cast does). Exact where no
// double went there.
enum class IntoInteger { Exact, Rounded, Truncated };

// One way the host's wiring may differ from the table's: inputs as the plug-in would have read
// them, and what to tell the modeller. `slip` is the wiring ("volume and integerValue
// (diameter) swapped"); where it puts a double into the integer, `moved` and `integer` are their
// labels, `into` the conversion, and `fraction` whether it changed the value (1812.4 to 1812).
struct MixUp {
    std::string slip, moved, integer;
    IntoInteger into = IntoInteger::Exact;
    bool fraction = false;
    bool usual = false; // the volume swapped with another attribute of the junction
    talvo::CalcInputs in;
};

// The arguments `reads` as they would arrive when two of them are swapped, when one of them
// sits one position before or after its own (the position it leaves then holds 0, as an
// unwired one does), and when all of them are shifted by one position (0 in the unread ones).
// A double put into the integer gives two mix-ups, rounded and truncated; a value beyond 32 bits
// there gives none.
std::vector<MixUp> MixUps(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in);

// A mix-up, or one slip rounded and truncated alike, and the rows it explains.
struct MixUpExplanation {
    std::string what;
    size_t rows;
};

// The mix-ups that explain the rows that differ, over one row or a whole table.
class MixUpTally {
public:
    // One differing row: its MixUps and, for each, whether it gives the host's value.
    void Row(const std::vector<MixUp>& mixUps, const std::vector<char>& gives);
    // The explanations, those of the most rows first; on a tie, the usual slip first, then in
    // MixUps' order. A slip whose rounding and truncation explain the same rows is one
    // explanation ("..., volume rounded or truncated into integerValue (diameter)", or the
    // slip alone where no row had a fraction).
    std::vector<MixUpExplanation> Ranked() const;

private:
    struct Entry {
        std::string slip, moved, integer;
        IntoInteger into;
        bool usual;
        size_t rows = 0;
        bool fraction = false; // a row it explains had a fraction converted
    };
    std::vector<Entry> entries_;                          // in the order first seen
    std::vector<std::pair<std::string, size_t>> apart_;   // a slip, the rows its rounding
                                                          // and its truncation tell apart
    Entry& EntryOf(const MixUp& m);
    size_t& ApartOf(const std::string& slip);
};

// "as with A, or B, or 2 more" (the first `shown` of one row's explanations), or "none of the
// usual mix-ups gives it".
std::string AsWith(const std::vector<MixUpExplanation>& explanations, size_t shown);
// "; likely A in 40, B in 40, C in 38, ..." (the first `shown`), or empty.
std::string Likely(const std::vector<MixUpExplanation>& explanations, size_t shown);

// "volume 1812,4, integerValue (diameter) 28, ..." in the file's notation.
std::string InputsText(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
                       const Notation& notation);

// The host's values over the rows compared: whether it refused every row alike.
class HostValues {
public:
    // One row's value as printed (`text`, read as `printed`, `decimal` the file's mark).
    void Add(std::string_view text, char decimal, double printed);
    // Where every value is OutOfRangeImpedance, or every one NaN: what that tells, given how
    // many rows the plug-in here gives otherwise ("every host value is 1e11 (...): ..."); empty
    // where the values differ.
    std::string AllRefused(size_t differing) const;

private:
    size_t compared_ = 0, outOfRange_ = 0, nan_ = 0;
};

} // namespace talvo

#endif
