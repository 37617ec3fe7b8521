#include "expected_value.h"

#include "numbers.h"
#include "talvo_vdf.h"

#include <algorithm>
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

// v to the nearest whole number, ties to the even one (v - floor(v) is exact for a double).
double NearestEven(double v)
{
    const double f = std::floor(v), d = v - f;
    return d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0) ? f + 1.0 : f;
}

// `v` into the input's member of `in`, converted as `into` says where it is the integer;
// `fraction` is set where that changed it. False where `v` is then no value of the input: a
// fraction (Exact) or beyond 32 bits.
bool Put(talvo::CalcInputs& in, const talvo::ReadInput& input, double v, IntoInteger into,
         bool& fraction)
{
    if (!input.isInteger) {
        in.*input.real = v;
        return true;
    }
    const double w = into == IntoInteger::Rounded ? NearestEven(v)
                     : into == IntoInteger::Truncated ? std::trunc(v) : v;
    if (!(w == std::floor(w)) || !(w >= -2147483648.0 && w <= 2147483647.0))
        return false;
    fraction = fraction || w != v;
    in.*input.integer = static_cast<int32_t>(w);
    return true;
}

const LabelledInput* At(const std::vector<LabelledInput>& reads, int position)
{
    for (const LabelledInput& r : reads)
        if (r.input->position == position)
            return &r;
    return nullptr;
}

// One position of a mix-up: `to` reads `from`'s value, or 0 where `from` is null.
struct Placed {
    const LabelledInput* to;
    const LabelledInput* from;
};

// The mix-up that puts the values so; two where a double goes into the integer (rounded,
// truncated), none where a value does not fit.
void Add(std::vector<MixUp>& out, const std::string& slip, bool usual, const talvo::CalcInputs& in,
         const std::vector<Placed>& placed)
{
    const Placed* converted = nullptr;
    for (const Placed& p : placed)
        if (p.to->input->isInteger && p.from && !p.from->input->isInteger)
            converted = &p;
    const IntoInteger ways[] = {IntoInteger::Rounded, IntoInteger::Truncated, IntoInteger::Exact};
    for (size_t w = converted ? 0 : 2; w < (converted ? 2 : 3); ++w) {
        MixUp m;
        m.slip = slip;
        m.usual = usual;
        m.into = ways[w];
        m.in = in;
        if (converted) {
            m.moved = converted->from->label;
            m.integer = converted->to->label;
        }
        bool fits = true;
        for (const Placed& p : placed)
            fits = fits && Put(m.in, *p.to->input, p.from ? Value(in, *p.from->input) : 0.0, m.into,
                               m.fraction);
        if (fits)
            out.push_back(m);
    }
}

bool IsVolume(const LabelledInput& r) { return r.input->real == &talvo::CalcInputs::volume; }

void Swaps(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
           std::vector<MixUp>& out)
{
    for (size_t i = 0; i < reads.size(); ++i)
        for (size_t j = i + 1; j < reads.size(); ++j) {
            const LabelledInput &a = reads[i], &b = reads[j];
            const bool usual = (IsVolume(a) && b.describes == talvo::Describes::Junction) ||
                               (IsVolume(b) && a.describes == talvo::Describes::Junction);
            Add(out, a.label + " and " + b.label + " swapped", usual, in, {{&a, &b}, {&b, &a}});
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
            const LabelledInput* there = At(reads, q);
            if (there)
                Add(out, r.label + " at position " + std::to_string(q) + " instead of " +
                             std::to_string(p), false, in, {{&r, nullptr}, {there, &r}});
            else if (!lostShown)
                Add(out, r.label + " one position off (not at " + std::to_string(p) + ")", false,
                    in, {{&r, nullptr}});
            lostShown = lostShown || !there;
        }
    }
}

// Every input one position later (Calc reads at p what is meant for p - 1) or earlier.
void AllShifted(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
                std::vector<MixUp>& out)
{
    for (const int d : {1, -1}) {
        std::vector<Placed> placed;
        for (const LabelledInput& r : reads)
            placed.push_back({&r, At(reads, r.input->position - d)});
        Add(out, std::string("every input one position ") + (d > 0 ? "after" : "before") + " its own",
            false, in, placed);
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

MixUpTally::Entry& MixUpTally::EntryOf(const MixUp& m)
{
    for (Entry& e : entries_)
        if (e.into == m.into && e.slip == m.slip)
            return e;
    entries_.push_back({m.slip, m.moved, m.integer, m.into, m.usual});
    return entries_.back();
}

size_t& MixUpTally::ApartOf(const std::string& slip)
{
    for (auto& a : apart_)
        if (a.first == slip)
            return a.second;
    apart_.emplace_back(slip, 0);
    return apart_.back().second;
}

void MixUpTally::Row(const std::vector<MixUp>& mixUps, const std::vector<char>& gives)
{
    for (size_t k = 0; k < mixUps.size(); ++k) {
        Entry& e = EntryOf(mixUps[k]);
        e.rows += gives[k] != 0;
        e.fraction = e.fraction || (gives[k] && mixUps[k].fraction);
    }
    // A slip's rounding and truncation in this row: whether exactly one gives the value (one
    // that does not fit does not).
    for (size_t k = 0; k < mixUps.size(); ++k) {
        if (mixUps[k].into != IntoInteger::Rounded)
            continue;
        bool truncatedGives = false;
        for (size_t t = 0; t < mixUps.size(); ++t)
            truncatedGives = truncatedGives || (mixUps[t].into == IntoInteger::Truncated &&
                                                mixUps[t].slip == mixUps[k].slip && gives[t]);
        if ((gives[k] != 0) != truncatedGives)
            ++ApartOf(mixUps[k].slip);
    }
}

std::vector<MixUpExplanation> MixUpTally::Ranked() const
{
    struct Ranked {
        MixUpExplanation e;
        bool usual;
    };
    std::vector<Ranked> out;
    for (const Entry& e : entries_) {
        std::string what = e.slip;
        size_t apart = 0;
        for (const auto& a : apart_)
            apart += a.first == e.slip ? a.second : 0;
        bool fraction = e.fraction;
        if (e.into != IntoInteger::Exact && apart == 0) { // one explanation for the two
            if (e.into == IntoInteger::Truncated)
                continue;
            for (const Entry& t : entries_)
                fraction = fraction || (t.slip == e.slip && t.fraction);
            if (fraction)
                what += ", " + e.moved + " rounded or truncated into " + e.integer;
        } else if (e.into != IntoInteger::Exact) {
            what += ", " + e.moved + (e.into == IntoInteger::Rounded ? " rounded" : " truncated") +
                    " into " + e.integer;
        }
        if (e.rows)
            out.push_back({{what, e.rows}, e.usual});
    }
    std::stable_sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
        return a.e.rows != b.e.rows ? a.e.rows > b.e.rows : a.usual && !b.usual;
    });
    std::vector<MixUpExplanation> explanations;
    for (const Ranked& r : out)
        explanations.push_back(r.e);
    return explanations;
}

std::string AsWith(const std::vector<MixUpExplanation>& explanations, size_t shown)
{
    if (explanations.empty())
        return "none of the usual mix-ups gives it";
    std::string s = "as with";
    for (size_t i = 0; i < explanations.size() && i < shown; ++i)
        s += (i ? ", or " : " ") + explanations[i].what;
    if (explanations.size() > shown)
        s += ", or " + std::to_string(explanations.size() - shown) + " more";
    return s;
}

std::string Likely(const std::vector<MixUpExplanation>& explanations, size_t shown)
{
    if (explanations.empty())
        return "";
    std::string s = "; likely";
    for (size_t i = 0; i < explanations.size() && i < shown; ++i)
        s += (i ? ", " : " ") + explanations[i].what + " in " + std::to_string(explanations[i].rows);
    return s + (explanations.size() > shown ? ", ..." : "");
}

std::string InputsText(const std::vector<LabelledInput>& reads, const talvo::CalcInputs& in,
                       const Notation& notation)
{
    std::string s;
    for (const LabelledInput& r : reads) {
        const talvo::ReadInput& input = *r.input;
        s += (s.empty() ? "" : ", ") + r.label + " " +
             (input.isInteger ? std::to_string(in.*input.integer) : notation.Text(in.*input.real));
    }
    return s;
}

void HostValues::Add(std::string_view text, char decimal, double printed)
{
    ++compared_;
    nan_ += std::isnan(printed);
    outOfRange_ += MatchesPrinted(text, decimal, printed, OutOfRangeImpedance);
}

std::string HostValues::AllRefused(size_t differing) const
{
    std::string s;
    if (compared_ && outOfRange_ == compared_)
        s = "every host value is 1e11 (OutOfRangeImpedance): the host's plug-in refused every "
            "row's inputs";
    else if (compared_ && nan_ == compared_)
        s = "every host value is NaN: the host's plug-in could compute none of the rows' inputs";
    else
        return s;
    if (differing == 0)
        return s + ", and so does the plug-in here with the table's inputs as they are";
    return s + "; from the table's inputs the plug-in here gives " + std::to_string(differing) +
           " of the " + Counted(compared_, "row") + " another value, so the host passes Calc "
           "other inputs, and many mix-ups give " + (outOfRange_ == compared_ ? "1e11" : "NaN") +
           " alike (the usual one first)";
}

} // namespace talvo
