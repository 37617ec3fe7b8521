/*
 * Turns doubles into text and back, and measures how far apart they lie. Writing goes through
 * std::to_chars or straight from the bits, so the locale does not alter the digits. Reading has
 * one core, ParseNumber: ParseDouble reduces its result to yes or no, and NotADouble runs it again
 * to explain a refusal. OrderKey maps a double to an integer, on which UlpDistance and MidDouble
 * do their arithmetic.
 */
#include "numbers.h"


#include "bits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace talvo {

namespace {

// Changes ASCII letters only, whatever the locale, so that "INF" and "0X1P+3" pass the lower-case
// tests in ParseNumber.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

size_t WriteShortest(double v, char* out)
{
    const std::string_view special = std::isnan(v) ? "nan" : !std::isinf(v) ? "" : v > 0 ? "inf" : "-inf";
    if (!special.empty()) {
        special.copy(out, special.size());
        return special.size();
    }
    // The error code needs no check: the longest shortest form, such as
    // "-1.7976931348623157e+308", takes 24 of the 32 characters. No NUL is written, so a caller
    // must use the returned length.
    auto r = std::to_chars(out, out + shortestMax, v);
    // Large whole numbers come out in full ("5686216913944134656"); an exponent reads better.
    if (std::fabs(v) >= 1e16 &&
        std::string_view(out, static_cast<size_t>(r.ptr - out)).find_first_of(".e") == std::string_view::npos)
        r = std::to_chars(out, out + shortestMax, v, std::chars_format::scientific);
    return static_cast<size_t>(r.ptr - out);
}

std::string Shortest(double v)
{
    char buf[shortestMax];
    return std::string(buf, WriteShortest(v, buf));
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
    // Subnormals share the exponent of the smallest normal doubles and differ by their leading 0.
    const int exponent = biased == 0 ? -1022 : static_cast<int>(biased) - 1023;
    std::string digits;
    // The 52 fraction bits are 13 hex digits, taken from the top. Clearing each digit once written
    // ends the loop when only zeros remain: 1.5 has the fraction 0x8000000000000 and gives
    // "0x1.8p+0".
    for (int shift = 48; shift >= 0 && fraction != 0; shift -= 4) {
        digits += "0123456789abcdef"[(fraction >> shift) & 0xf];
        fraction &= (uint64_t{1} << shift) - 1;
    }
    return sign + (biased == 0 ? "0x0" : "0x1") + (digits.empty() ? "" : "." + digits) + "p" +
           (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

std::string Counted(size_t n, const std::string& noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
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
    // The sign comes off first because from_chars takes no '+', and because it stands before the
    // "0x" that is skipped below.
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
    // from_chars would accept a '-' of its own, so "+-5" and "0x-1" are turned away here.
    if (first == last || *first == '+' || *first == '-')
        return std::errc::invalid_argument;
    double magnitude = 0.0;
    const auto r = std::from_chars(first, last, magnitude,
                                   hex ? std::chars_format::hex : std::chars_format::general);
    // Out of range: from_chars leaves the value alone; a number beyond the largest double is a
    // mistake, not infinity, and one nearer 0 than the smallest is a mistake, not 0.
    if (r.ptr != last)
        return std::errc::invalid_argument;
    // Only out of range is left here. Testing the end of the text first makes "1e999x" no number,
    // while "1e999" is a number too large.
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
    // On overflow strtod returns an infinity, on underflow a value at or near 0, so 1 separates
    // "1e999" from "1e-999".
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
    // A caller must not use v after false: "12x" stores 12 before the end test fails.
    const auto r = std::from_chars(first, last, v);
    return r.ec == std::errc() && r.ptr == last;
}


int64_t OrderKey(double v)
{
    const uint64_t b = talvo::BitsOf(v);
    // Without the sign bit, the bits of a double grow with its size, so they serve as the key:
    // 5e-324 has key 1 and -5e-324 has key -2.
    const int64_t magnitude = static_cast<int64_t>(b & ~(uint64_t{1} << 63));
    // -0 sits one below +0.
    return (b >> 63) ? -magnitude - 1 : magnitude;
}

double FromOrderKey(int64_t k)
{
    // Adding 1 before negating undoes OrderKey, so -1 gives -0, and keeps the lowest int64_t from
    // overflowing.
    return k < 0 ? talvo::DoubleOf(static_cast<uint64_t>(-(k + 1)) | (uint64_t{1} << 63))
                 : talvo::DoubleOf(static_cast<uint64_t>(k));
}

uint64_t UlpDistance(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<uint64_t>::max();
    // The subtraction is unsigned because the distance from -inf to +inf exceeds the largest
    // int64_t.
    const int64_t ka = OrderKey(a), kb = OrderKey(b);
    return ka > kb ? static_cast<uint64_t>(ka) - static_cast<uint64_t>(kb)
                   : static_cast<uint64_t>(kb) - static_cast<uint64_t>(ka);
}

double MidDouble(double lo, double hi)
{
    // Halfway counts doubles, not value: between 1 and 4 it is 2. An odd distance rounds towards
    // lo, so for neighbours the result is lo itself.
    return FromOrderKey(OrderKey(lo) + static_cast<int64_t>(UlpDistance(lo, hi) / 2));
}

bool SameResult(double a, double b)
{
    // Plain == would take -0 and +0 as the same and a NaN as different from itself.
    return (std::isnan(a) && std::isnan(b)) || talvo::BitsOf(a) == talvo::BitsOf(b);
}

} // namespace talvo
