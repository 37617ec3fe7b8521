// JSON as every answer of the library writes it (the fit's, the page modules' errors): one rule
// for a number and one for a text.
#ifndef TALVO_TEXT_JSON_H
#define TALVO_TEXT_JSON_H

#include <string>

namespace talvo {

// The shortest decimal that reads back to v; null where v is not finite (JSON has no NaN).
std::string JsonNumber(double v);

// s quoted: '"' and '\' escaped, every control character below 0x20 as \u00XX, the other bytes
// (UTF-8 included) as they stand.
std::string JsonString(const std::string& s);

} // namespace talvo

#endif
