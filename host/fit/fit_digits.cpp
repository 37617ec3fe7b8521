#include "fit_digits.h"

#include "numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace talvo {

namespace {

// A finite nonzero double's shortest decimal: value = (negative ? -1 : 1) 0.digits x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zero
    int point = 0;
};

Decimal DecimalOf(double v)
{
    const std::string s = Shortest(v);
    Decimal d;
    d.negative = s[0] == '-';
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(d.negative ? 1 : 0, e == std::string::npos ? std::string::npos
                                                                                   : e - (d.negative ? 1 : 0));
    const size_t dot = mantissa.find('.');
    int before = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot);
    for (char c : mantissa)
        if (c != '.')
            d.digits += c;
    size_t lead = 0;
    while (lead + 1 < d.digits.size() && d.digits[lead] == '0')
        ++lead, --before;
    d.digits.erase(0, lead);
    d.point = before + (e == std::string::npos ? 0 : std::atoi(s.c_str() + e + 1));
    return d;
}

// The digits of d rounded at 10^place (half away from zero): value = 0.digits x 10^point, with
// digits possibly empty (zero).
Decimal Round(Decimal d, int place)
{
    const int keep = d.point - place; // digits before the place's
    if (keep < 0) {
        d.digits.clear();
        return d;
    }
    if (static_cast<size_t>(keep) >= d.digits.size())
        return d;
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0)
            d.digits.insert(d.digits.begin(), '1'), ++d.point;
        else
            ++d.digits[i - 1];
    }
    return d;
}

} // namespace

int SupportedPlace(double se)
{
    if (!(se > 0.0) || !std::isfinite(se))
        return INT_MIN;
    const Decimal d = DecimalOf(se);
    const Decimal r = Round(d, d.point - 2);
    return r.point - 2;
}

std::string RoundedAt(double v, int place)
{
    if (place == INT_MIN || !std::isfinite(v) || place < -20 || place > 20)
        return Shortest(v);
    if (v == 0.0)
        return place >= 0 ? std::string("0") : "0." + std::string(static_cast<size_t>(-place), '0');
    const Decimal d = Round(DecimalOf(v), place);
    if (d.digits.empty()) // rounds to zero: no "-0.000", no leading zeros
        return RoundedAt(0.0, place);
    // The digits from 10^max(point - 1, 0) down to 10^place.
    std::string out = d.negative ? "-" : "";
    const int top = std::max(d.point - 1, 0);
    for (int k = top; k >= std::min(place, 0); --k) {
        const int index = d.point - 1 - k;
        out += index >= 0 && static_cast<size_t>(index) < d.digits.size() ? d.digits[static_cast<size_t>(index)] : '0';
        if (k == 0 && place < 0)
            out += '.';
    }
    return out.size() > 24 ? Shortest(v) : out;
}

std::string Readable(double v, double se) { return RoundedAt(v, SupportedPlace(se)); }

} // namespace talvo
