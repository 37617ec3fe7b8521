// Numbers of a fit as a reader takes them in: each estimate and interval end to the digits its
// standard error supports. The standard error keeps two significant digits, and the estimate
// and the interval's ends are rounded at the same decimal place (0.7063127218101427 with
// 0.01387048740430754: 0.706 and 0.014). The rounding is decimal, half away from zero, of the
// shortest decimal that reads back to the double (Shortest), so every target writes the same
// text. The JSON keeps every bit; this is for the console and the chart.
#ifndef TALVO_FIT_DIGITS_H
#define TALVO_FIT_DIGITS_H

#include <string>

namespace talvo {

// The power of ten of the last digit shown for numbers whose standard error is `se`: that of
// its second significant digit once rounded there (0.0996 rounds to 0.10: -2). INT_MIN when
// `se` is not a positive finite number: no rounding.
int SupportedPlace(double se);

// `v` rounded to a multiple of 10^place, written in full ("0.706", "1230", "-0.0"), or in
// Shortest's form where place is INT_MIN or the text would be longer than 24 characters.
std::string RoundedAt(double v, int place);

// RoundedAt(v, SupportedPlace(se)); the standard error itself is Readable(se, se).
std::string Readable(double v, double se);

} // namespace talvo

#endif
