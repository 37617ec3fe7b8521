// The floating-point std::to_chars and std::from_chars that Debian's emscripten's C++ library
// (libc++ 14) lacks, force-included into the host library's WebAssembly builds (host/).
//   to_chars(double): the shortest digits that read back to the same double (fewest %.*e digits
//   that strtod reads back), written as %f or %e would write them, whichever is shorter, %f on a
//   tie; with chars_format::scientific, always as %e.
//   to_chars(double, fmt, precision): %.*f or %.*e, which the C library rounds exactly, as the
//   standard's to_chars does.
//   from_chars(double): strtod over a copy of the text, refusing what strtod refuses or leaves.
#ifndef TALVO_WASM_CHARCONV_COMPAT_H
#define TALVO_WASM_CHARCONV_COMPAT_H

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace talvo::compat {

// The shortest round-trip digits of finite v > 0 and the decimal exponent of the first.
inline void ShortestDigits(double v, std::string& digits, int& exponent)
{
    char buf[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    const char* e = std::strchr(buf, 'e');
    digits.clear();
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            digits += *c;
    exponent = std::atoi(e + 1);
}

inline std::string Scientific(const std::string& d, int exponent)
{
    char tail[8];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return d.substr(0, 1) + (d.size() > 1 ? "." + d.substr(1) : "") + tail;
}

inline std::string Fixed(const std::string& d, int exponent)
{
    if (exponent < 0)
        return "0." + std::string(-exponent - 1, '0') + d;
    const size_t whole = exponent + 1;
    if (d.size() <= whole)
        return d + std::string(whole - d.size(), '0');
    return d.substr(0, whole) + "." + d.substr(whole);
}

inline std::to_chars_result Write(char* first, char* last, const std::string& s)
{
    if (s.size() > static_cast<size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

inline std::to_chars_result ToChars(char* first, char* last, double v, bool scientific)
{
    std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0)
        return Write(first, last, sign + (scientific ? "0e+00" : "0"));
    std::string d;
    int exponent = 0;
    ShortestDigits(sign.empty() ? v : -v, d, exponent);
    const std::string e = Scientific(d, exponent), f = Fixed(d, exponent);
    return Write(first, last, sign + (scientific || e.size() < f.size() ? e : f));
}

} // namespace talvo::compat

namespace std {

inline to_chars_result to_chars(char* first, char* last, double v)
{
    return talvo::compat::ToChars(first, last, v, false);
}

inline to_chars_result to_chars(char* first, char* last, double v, chars_format fmt)
{
    return talvo::compat::ToChars(first, last, v, fmt == chars_format::scientific);
}

inline to_chars_result to_chars(char* first, char* last, double v, chars_format fmt, int precision)
{
    char buf[1100]; // %.400f of the largest double, with room
    const int n = std::snprintf(buf, sizeof buf, fmt == chars_format::scientific ? "%.*e" : "%.*f",
                                precision, v);
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf)
        return {last, errc::value_too_large};
    return talvo::compat::Write(first, last, std::string(buf, n));
}

inline from_chars_result from_chars(const char* first, const char* last, double& v,
                                    chars_format fmt = chars_format::general)
{
    const std::string text = (fmt == chars_format::hex ? "0x" : "") + std::string(first, last);
    char* end = nullptr;
    errno = 0;
    const double r = std::strtod(text.c_str(), &end);
    const size_t used = end - text.c_str() - (fmt == chars_format::hex ? 2 : 0);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    if (errno == ERANGE && (r == 0 || std::isinf(r)))
        return {first + used, errc::result_out_of_range};
    v = r;
    return {first + used, errc()};
}

} // namespace std

#endif
