// Doubles as vdfhost reads and writes them: the shortest decimal that reads back to the same
// double, an exact hex float that is the same text on every target, strict parsing of user
// input, ranges and lists, and distances in units in the last place.
#ifndef VDFHOST_NUMBERS_H
#define VDFHOST_NUMBERS_H

#include "quoted.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vdfhost {

// A mistake in what the user gave; the message is one line without the program name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A path or value as messages show it: in single quotes, control characters visible.
using talvo::Quoted;

// "1 row", "2 rows": a count with its noun, the plural an added s.
std::string Counted(size_t n, const std::string& noun);

std::string Shortest(double v);  // "14.278000000000006", "1e+11", "5.686216913944135e+18", "nan"
// The same into `out` (room for shortestMax characters); returns its length.
constexpr size_t shortestMax = 32;
size_t WriteShortest(double v, char* out);
std::string HexFloat(double v);  // "0x1.c8e5604189375p+3", "-0x0p+0", subnormals "0x0.8p-1022"
std::string HexBits(double v);   // the 64-bit pattern, "0x402c8e5604189375"

// Decimal or hex float, "inf", "-inf", "nan"; the whole text must be the number.
bool ParseDouble(const std::string& text, double& v);
bool ParseInt32(const std::string& text, int32_t& v);
// Why a text ParseDouble refuses is no double: "is not a number", or which end of the doubles
// it lies beyond.
std::string NotADouble(const std::string& text);

// A number as a modeller types it, read as a table's cell typed alone (ReadTypedNumber,
// notation.h): a decimal comma or point where only one reading fits ("1250,5", "0,25"), a
// number that reads two ways ("1.250") refused naming both; IntOption a whole 32-bit number.
// Else a UsageError naming `what` ("--volume").
double DoubleOption(const std::string& what, const std::string& text);
int32_t IntOption(const std::string& what, const std::string& text);

struct Range {
    double from = 0.0, to = 0.0, step = 0.0; // step 0 when the text gave none; from == to: one value
};
// One value "V", "FROM:TO" or "FROM:TO:STEP": finite bounds, FROM <= TO, STEP > 0 (grid.h makes
// the values of it). Only ':' separates: a comma in a range is its number's own mark, so
// "1250,5:1300,5" is 1250.5 to 1300.5 and "1,250:2,000" reads two ways.
Range RangeOption(const std::string& what, const std::string& text);

// What makes a range no range: bounds not finite, FROM above TO, a width TO - FROM beyond the
// doubles, a given STEP not positive and finite. RangeOption words each one.
enum class RangeFault { none, notFinite, empty, tooWide, badStep };
RangeFault CheckRange(const Range& r, bool stepGiven);

// "13,20,30", "12:41" (every integer from 12 to 41) or one integer; at most `limit` values.
// A comma separates the integers of a list: "1,250" is 1 and 250, never 1250.
std::vector<int32_t> IntListOption(const std::string& what, const std::string& text, size_t limit);

// Doubles in the order of the real line (-inf ... -0, +0 ... +inf), as consecutive integers;
// NaN has no key.
int64_t OrderKey(double v);
double FromOrderKey(int64_t k);
// Distance in doubles between a and b; -0 and +0 are one apart, NaN from anything is the maximum
// and two NaNs are the same.
uint64_t UlpDistance(double a, double b);
// The double halfway from lo to hi (lo <= hi, neither NaN) in the order above, without
// overflow however far apart they are.
double MidDouble(double lo, double hi);
bool SameResult(double a, double b); // equal bits, or both NaN

} // namespace vdfhost

#endif
