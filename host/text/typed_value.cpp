#include "typed_value.h"

#include "notation.h"
#include "refusal.h"

#include <cmath>

namespace talvo {

// Options take numbers as a table's cells are read when typed alone (ReadTypedNumber): "1250,5"
// is 1250.5, "1.250" is refused naming its two readings; a part of a range or list says which.
namespace {

double TypedNumber(const std::string& field, const std::string& part, const std::string& text,
                   bool isInteger)
{
    double v;
    const std::string why = ReadTypedNumber(part, isInteger, v);
    if (why.empty())
        return v;
    // The refusal quotes the part; the whole text follows when the part is one of its pieces.
    if (part != text)
        throw Refusal::Field(field, text, Literal(why) + " (in {value})");
    throw Refusal::Field(field, "", Literal(why));
}

} // namespace

double DoubleOption(const std::string& field, const std::string& text)
{
    return TypedNumber(field, text, text, false);
}

int32_t IntOption(const std::string& field, const std::string& text)
{
    return static_cast<int32_t>(TypedNumber(field, text, text, true));
}

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

Range RangeOption(const std::string& field, const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() > 3)
        throw Refusal::Field(field, text, "{value} is not a value or a range FROM:TO[:STEP]");
    Range r;
    double* fields[] = {&r.from, &r.to, &r.step};
    for (size_t i = 0; i < parts.size(); ++i)
        *fields[i] = TypedNumber(field, parts[i], text, false);
    if (parts.size() == 1)
        r.to = r.from;
    switch (CheckRange(r, parts.size() == 3)) {
    case RangeFault::none:
        return r;
    case RangeFault::notFinite:
        throw Refusal::Field(field, text, "the bounds of {value} must be finite");
    case RangeFault::empty:
        throw Refusal::Field(field, text, "{value} is empty: FROM must not be above TO");
    case RangeFault::tooWide:
        throw Refusal::Field(field, text,
                             "{value} is wider than the largest double: TO - FROM overflows");
    case RangeFault::badStep:
        break;
    }
    throw Refusal::Field(field, text, "the step of {value} must be a positive number");
}

RangeFault CheckRange(const Range& r, bool stepGiven)
{
    if (!std::isfinite(r.from) || !std::isfinite(r.to))
        return RangeFault::notFinite;
    if (r.from > r.to)
        return RangeFault::empty;
    // Every command divides the width: it must be a double itself.
    if (!std::isfinite(r.to - r.from))
        return RangeFault::tooWide;
    if (stepGiven && !(r.step > 0.0 && std::isfinite(r.step)))
        return RangeFault::badStep;
    return RangeFault::none;
}

std::vector<int32_t> IntListOption(const std::string& field, const std::string& text, size_t limit)
{
    std::vector<int32_t> values;
    const std::vector<std::string> range = Split(text, ':');
    if (range.size() == 2) {
        const int32_t from = static_cast<int32_t>(TypedNumber(field, range[0], text, true));
        const int32_t to = static_cast<int32_t>(TypedNumber(field, range[1], text, true));
        if (from > to)
            throw Refusal::Field(field, text, "{value} is empty: FROM must not exceed TO");
        if (static_cast<int64_t>(to) - from >= static_cast<int64_t>(limit))
            throw Refusal::Field(field, text,
                                 "{value} has more than " + std::to_string(limit) + " values");
        for (int64_t i = from; i <= to; ++i)
            values.push_back(static_cast<int32_t>(i));
        return values;
    }
    if (range.size() > 2)
        throw Refusal::Field(field, text, "{value} is neither a list nor a range FROM:TO");
    for (const std::string& part : Split(text, ','))
        values.push_back(static_cast<int32_t>(TypedNumber(field, part, text, true)));
    if (values.size() > limit)
        throw Refusal::Field(field, "", "more than " + std::to_string(limit) + " values");
    return values;
}

} // namespace talvo
