#include "expected_value.h"

#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace talvo {

namespace {

constexpr int maxPlaces = 400; // more digits than any double has, fixed or scientific

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `v` rounded as `text` is written, read back: k decimals, or k significant digits where the
// text has an exponent. False where the text shows neither (a hex float, inf, nan).
bool RoundedAsPrinted(std::string_view text, char decimal, double v, double& rounded)
{
    const size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    if (mantissa.find_first_of("xXiInN") != std::string_view::npos)
        return false;
    int places = 0, significant = 0;
    bool afterMark = false, leading = true;
    for (const char c : mantissa) {
        if (c == decimal)
            afterMark = true;
        if (!IsDigit(c))
            continue;
        places += afterMark;
        leading = leading && c == '0';
        significant += !leading;
    }
    // printf rounds exactly on every target (MinGW's own printf, not msvcrt's, see CMakeLists).
    char buffer[3 * maxPlaces]; // the 309 digits of the largest double and maxPlaces decimals
    const int n = e == std::string_view::npos
                      ? std::snprintf(buffer, sizeof buffer, "%.*f", places < maxPlaces ? places : maxPlaces, v)
                      : std::snprintf(buffer, sizeof buffer, "%.*e",
                                      significant > 1 ? (significant < maxPlaces ? significant - 1 : maxPlaces) : 0, v);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return false;
    return std::from_chars(buffer, buffer + n, rounded).ec == std::errc();
}

double Value(const talvo::CalcInputs& in, const talvo::ReadInput& input)
{
    return input.isInteger ? static_cast<double>(in.*input.integer) : in.*input.real;
}

// False where `v` is no value of the input: a fraction or beyond 32 bits for integerValue.
bool Put(talvo::CalcInputs& in, const talvo::ReadInput& input, double v)
{
    if (!input.isInteger) {
        in.*input.real = v;
        return true;
    }
    if (!(v == std::floor(v)) || !(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    in.*input.integer = static_cast<int32_t>(v);
    return true;
}

const LabelledInput* At(const std::vector<LabelledInput>& reads, int position)
{
    for (const LabelledInput& r : reads)
        if (r.input->position == position)
            return &r;
    return nullptr;
}

void Swaps(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
           std::vector<MixUp>& out)
{
    for (size_t i = 0; i < reads.size(); ++i)
        for (size_t j = i + 1; j < reads.size(); ++j) {
            MixUp m{reads[i].label + " and " + reads[j].label + " swapped", in};
            if (Put(m.in, *reads[i].input, Value(in, *reads[j].input)) &&
                Put(m.in, *reads[j].input, Value(in, *reads[i].input)))
                out.push_back(m);
        }
}

// One input at the position before or after its own; where neither neighbour is read, its
// value is lost either way: one candidate.
void OneOff(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
            std::vector<MixUp>& out)
{
    for (const LabelledInput& r : reads) {
        const int p = r.input->position;
        bool lostShown = false;
        for (const int q : {p - 1, p + 1}) {
            MixUp m{r.label + " at position " + std::to_string(q) + " instead of " +
                        std::to_string(p), in};
            Put(m.in, *r.input, 0.0);
            const LabelledInput* there = At(reads, q);
            if (!there) {
                if (lostShown)
                    continue;
                lostShown = true;
                m.what = r.label + " one position off (not at " + std::to_string(p) + ")";
            } else if (!Put(m.in, *there->input, Value(in, *r.input))) {
                continue;
            }
            out.push_back(m);
        }
    }
}

// Every input one position later (Calc reads at p what is meant for p - 1) or earlier.
void AllShifted(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
                std::vector<MixUp>& out)
{
    for (const int d : {1, -1}) {
        MixUp m{std::string("every input one position ") + (d > 0 ? "after" : "before") +
                    " its own", in};
        bool fits = true;
        for (const LabelledInput& r : reads) {
            const LabelledInput* from = At(reads, r.input->position - d);
            fits = fits && Put(m.in, *r.input, from ? Value(in, *from->input) : 0.0);
        }
        if (fits)
            out.push_back(m);
    }
}

} // namespace

bool MatchesPrinted(std::string_view text, char decimal, double printed, double result)
{
    if (std::isnan(printed) || std::isinf(printed) || std::isnan(result) || std::isinf(result))
        return SameResult(printed, result);
    double rounded;
    if (!RoundedAsPrinted(text, decimal, result, rounded))
        return SameResult(printed, result);
    return rounded == printed;
}

std::vector<MixUp> MixUps(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in)
{
    std::vector<MixUp> out;
    Swaps(reads, in, out);
    OneOff(reads, in, out);
    AllShifted(reads, in, out);
    return out;
}

} // namespace talvo
