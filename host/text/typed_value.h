// Values as a modeller types them into a field or an option: a number, a range, a list of
// integers, each read by the rule of a table's cell typed alone (notation.h).
#ifndef TALVO_TEXT_TYPED_VALUE_H
#define TALVO_TEXT_TYPED_VALUE_H

#include "numbers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// A number as a modeller types it, read as a table's cell typed alone (ReadTypedNumber,
// notation.h): a decimal comma or point where only one reading fits ("1250,5", "0,25"), a
// number that reads two ways ("1.250") refused naming both; IntOption a whole 32-bit number.
// Else a Refusal of the request's field `field` ("volume").
double DoubleOption(const std::string& field, const std::string& text);
int32_t IntOption(const std::string& field, const std::string& text);

struct Range {
    double from = 0.0, to = 0.0, step = 0.0; // step 0 when the text gave none; from == to: one value
};
// One value "V", "FROM:TO" or "FROM:TO:STEP": finite bounds, FROM <= TO, STEP > 0 (grid.h makes
// the values of it). Only ':' separates: a comma in a range is its number's own mark, so
// "1250,5:1300,5" is 1250.5 to 1300.5 and "1,250:2,000" reads two ways. Refusals name `field`.
Range RangeOption(const std::string& field, const std::string& text);

// What makes a range no range: bounds not finite, FROM above TO, a width TO - FROM beyond the
// doubles, a given STEP not positive and finite. RangeOption words each one.
enum class RangeFault { none, notFinite, empty, tooWide, badStep };
RangeFault CheckRange(const Range& r, bool stepGiven);

// "13,20,30", "12:41" (every integer from 12 to 41) or one integer; at most `limit` values.
// A comma separates the integers of a list: "1,250" is 1 and 250, never 1250.
std::vector<int32_t> IntListOption(const std::string& field, const std::string& text, size_t limit);

} // namespace talvo

#endif
