// Doubles as vdfhost reads and writes them: the shortest decimal that reads back to the same
// double, an exact hex float that is the same text on every target, strict parsing of user
// input, ranges and lists, and distances in units in the last place.
#ifndef TALVO_NUMBERS_H
#define TALVO_NUMBERS_H

#include "quoted.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvo {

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

} // namespace talvo

#endif
