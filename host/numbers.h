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

std::string Shortest(double v);  // "14.278000000000006", "1e+11", "5.686216913944135e+18", "nan"
std::string HexFloat(double v);  // "0x1.c8e5604189375p+3", "-0x0p+0", subnormals "0x0.8p-1022"
std::string HexBits(double v);   // the 64-bit pattern, "0x402c8e5604189375"

// Decimal or hex float, "inf", "-inf", "nan"; the whole text must be the number.
bool ParseDouble(const std::string& text, double& v);
bool ParseInt32(const std::string& text, int32_t& v);
// Why a text ParseDouble refuses is no double: "is not a number", or which end of the doubles
// it lies beyond.
std::string NotADouble(const std::string& text);

// The same, or a UsageError naming `what` ("--volume").
double DoubleOption(const std::string& what, const std::string& text);
int32_t IntOption(const std::string& what, const std::string& text);

struct Range {
    double from = 0.0, to = 0.0, step = 0.0; // step 0 when the text gave none; from == to: one value
};
// One value "V", "FROM:TO" or "FROM:TO:STEP": finite bounds, FROM <= TO, STEP > 0 (grid.h makes
// the values of it).
Range RangeOption(const std::string& what, const std::string& text);

// "13,20,30", "12:41" (every integer from 12 to 41) or one integer; at most `limit` values.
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
