#include "numbers.h"

#include "bits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vdfhost {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::string Shortest(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // Large whole numbers come out in full ("5686216913944134656"); an exponent reads better.
    if (std::fabs(v) >= 1e16 && std::string(buf, r.ptr).find_first_of(".e") == std::string::npos)
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

std::string HexFloat(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    const uint64_t b = talvo::BitsOf(v);
    const std::string sign = (b >> 63) ? "-" : "";
    const unsigned biased = static_cast<unsigned>((b >> 52) & 0x7ff);
    uint64_t fraction = b & ((uint64_t{1} << 52) - 1);
    if (biased == 0 && fraction == 0)
        return sign + "0x0p+0";
    const int exponent = biased == 0 ? -1022 : static_cast<int>(biased) - 1023;
    std::string digits;
    for (int shift = 48; shift >= 0 && fraction != 0; shift -= 4) {
        digits += "0123456789abcdef"[(fraction >> shift) & 0xf];
        fraction &= (uint64_t{1} << shift) - 1;
    }
    return sign + (biased == 0 ? "0x0" : "0x1") + (digits.empty() ? "" : "." + digits) + "p" +
           (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

std::string HexBits(double v)
{
    char buf[19] = "0x";
    const uint64_t b = talvo::BitsOf(v);
    for (int i = 0; i < 16; ++i)
        buf[2 + i] = "0123456789abcdef"[(b >> (60 - 4 * i)) & 0xf];
    buf[18] = '\0';
    return buf;
}

namespace {

// ParseDouble, telling a text that is no number (invalid_argument) from a number outside the
// doubles (result_out_of_range).
std::errc ParseNumber(const std::string& text, double& v)
{
    if (text.empty())
        return std::errc::invalid_argument;
    size_t at = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    const std::string rest = Lower(text.substr(at));
    if (rest == "inf" || rest == "infinity") {
        v = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
        return std::errc();
    }
    if (rest == "nan") {
        v = negative ? -std::numeric_limits<double>::quiet_NaN()
                     : std::numeric_limits<double>::quiet_NaN();
        return std::errc();
    }
    const bool hex = rest.compare(0, 2, "0x") == 0;
    const char* first = rest.c_str() + (hex ? 2 : 0);
    const char* last = rest.c_str() + rest.size();
    if (first == last || *first == '+' || *first == '-')
        return std::errc::invalid_argument;
    double magnitude = 0.0;
    const auto r = std::from_chars(first, last, magnitude,
                                   hex ? std::chars_format::hex : std::chars_format::general);
    // Out of range: from_chars leaves the value alone; a number beyond the largest double is a
    // mistake, not infinity, and one nearer 0 than the smallest is a mistake, not 0.
    if (r.ptr != last)
        return std::errc::invalid_argument;
    if (r.ec != std::errc())
        return r.ec;
    v = negative ? -magnitude : magnitude;
    return std::errc();
}

} // namespace

std::string NotADouble(const std::string& text)
{
    double v;
    if (ParseNumber(text, v) != std::errc::result_out_of_range)
        return "is not a number";
    // from_chars says only "out of range"; strtod tells which end (a well-formed number here,
    // read the same in the C locale vdfhost runs in).
    const double nearest = std::strtod(text.c_str(), nullptr);
    return std::fabs(nearest) > 1 ? "is beyond the largest double, 1.7976931348623157e+308"
                                  : "underflows: it lies nearer 0 than the smallest double, 5e-324";
}

bool ParseDouble(const std::string& text, double& v)
{
    return ParseNumber(text, v) == std::errc();
}

bool ParseInt32(const std::string& text, int32_t& v)
{
    const char* first = text.c_str();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    // from_chars reads a '-' of its own: "+-5" is no integer.
    if (first == last || (first != text.c_str() && *first == '-'))
        return false;
    const auto r = std::from_chars(first, last, v);
    return r.ec == std::errc() && r.ptr == last;
}

double DoubleOption(const std::string& what, const std::string& text)
{
    double v;
    if (!ParseDouble(text, v))
        throw UsageError(what + ": " + Quoted(text) + " " + NotADouble(text));
    return v;
}

int32_t IntOption(const std::string& what, const std::string& text)
{
    int32_t v;
    if (!ParseInt32(text, v))
        throw UsageError(what + ": " + Quoted(text) + " is not a 32-bit integer");
    return v;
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

Range RangeOption(const std::string& what, const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() > 3)
        throw UsageError(what + ": " + Quoted(text) + " is not a value or a range FROM:TO[:STEP]");
    Range r;
    double* fields[] = {&r.from, &r.to, &r.step};
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseDouble(parts[i], *fields[i]))
            throw UsageError(what + ": " + Quoted(parts[i]) + " in " + Quoted(text) + " " +
                             NotADouble(parts[i]));
    if (parts.size() == 1)
        r.to = r.from;
    if (!std::isfinite(r.from) || !std::isfinite(r.to))
        throw UsageError(what + ": the bounds of " + Quoted(text) + " must be finite");
    if (r.from > r.to)
        throw UsageError(what + ": " + Quoted(text) + " is empty: FROM must not be above TO");
    // Every command divides the width: it must be a double itself.
    if (!std::isfinite(r.to - r.from))
        throw UsageError(what + ": " + Quoted(text) +
                         " is wider than the largest double: TO - FROM overflows");
    if (parts.size() == 3 && !(r.step > 0.0 && std::isfinite(r.step)))
        throw UsageError(what + ": the step of " + Quoted(text) + " must be a positive number");
    return r;
}

std::vector<int32_t> IntListOption(const std::string& what, const std::string& text, size_t limit)
{
    std::vector<int32_t> values;
    const std::vector<std::string> range = Split(text, ':');
    if (range.size() == 2) {
        const int32_t from = IntOption(what, range[0]), to = IntOption(what, range[1]);
        if (from > to)
            throw UsageError(what + ": " + Quoted(text) + " is empty: FROM must not exceed TO");
        if (static_cast<int64_t>(to) - from >= static_cast<int64_t>(limit))
            throw UsageError(what + ": " + Quoted(text) + " has more than " + std::to_string(limit) +
                             " values");
        for (int64_t i = from; i <= to; ++i)
            values.push_back(static_cast<int32_t>(i));
        return values;
    }
    if (range.size() > 2)
        throw UsageError(what + ": " + Quoted(text) + " is neither a list nor a range FROM:TO");
    for (const std::string& part : Split(text, ','))
        values.push_back(IntOption(what, part));
    if (values.size() > limit)
        throw UsageError(what + ": more than " + std::to_string(limit) + " values");
    return values;
}

int64_t OrderKey(double v)
{
    const uint64_t b = talvo::BitsOf(v);
    const int64_t magnitude = static_cast<int64_t>(b & ~(uint64_t{1} << 63));
    // -0 sits one below +0.
    return (b >> 63) ? -magnitude - 1 : magnitude;
}

double FromOrderKey(int64_t k)
{
    return k < 0 ? talvo::DoubleOf(static_cast<uint64_t>(-(k + 1)) | (uint64_t{1} << 63))
                 : talvo::DoubleOf(static_cast<uint64_t>(k));
}

uint64_t UlpDistance(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<uint64_t>::max();
    const int64_t ka = OrderKey(a), kb = OrderKey(b);
    return ka > kb ? static_cast<uint64_t>(ka) - static_cast<uint64_t>(kb)
                   : static_cast<uint64_t>(kb) - static_cast<uint64_t>(ka);
}

double MidDouble(double lo, double hi)
{
    return FromOrderKey(OrderKey(lo) + static_cast<int64_t>(UlpDistance(lo, hi) / 2));
}

bool SameResult(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || talvo::BitsOf(a) == talvo::BitsOf(b);
}

} // namespace vdfhost
