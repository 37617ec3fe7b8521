// A JSON text read into values, for requests that callers in other languages hand the library as
// JSON (a fit's request): objects keep their members in the order written. Strict RFC 8259: one
// value, no comments, no trailing commas, numbers as JSON writes them (no inf or nan); a
// mistake throws Refusal naming the byte offset (column of the one line) and what was found.
#ifndef TALVO_TEXT_JSON_VALUE_H
#define TALVO_TEXT_JSON_VALUE_H

#include <string>
#include <utility>
#include <vector>

namespace talvo {

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string text;                                      // a string's
    std::vector<JsonValue> items;                          // an array's
    std::vector<std::pair<std::string, JsonValue>> members; // an object's, in order

    bool Is(Kind k) const { return kind == k; }
    // "null", "a number", ...: what a refusal says it found.
    std::string KindName() const;
};

// The one value of `text`; throws Refusal.
JsonValue ReadJson(const std::string& text);

} // namespace talvo

#endif
