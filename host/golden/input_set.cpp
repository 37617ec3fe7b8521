/*
 * Builds a plug-in's test rows from its facts, a row count and a seed. The constructor turns the
 * facts into defaults, integer bounds and lists of typical values, appends the edge-case rows to
 * fixed_, then sizes the curves from the rows left over. Row serves an index from fixed_ or
 * computes a curve point from the index alone, so it changes no state and can be called in any
 * order. The tables, the draws and the order of the Add methods decide what an index holds, so
 * changing them calls for a new kVersion.
 */
#include "input_set.h"

#include "bits.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "refusal.h"
#include "splitmix64.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace talvo {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = 0x1.fffffffffffffp+1023;

// The special values every read double takes in turn: zeros of both signs, the smallest and the
// largest subnormal, the smallest normal, tiny, ordinary, huge and infinite values of both signs,
// and NaNs of both signs and with a payload.
const double specials[] = {0.0, -0.0, 0x1p-1074, 0x0.fffffffffffffp-1022, 0x1p-1022, 1e-300,
                           0.5, 1.0, -1.0, 1e300, largest, -largest, inf, -inf,
                           talvo::DoubleOf(0x7ff8000000000000u), talvo::DoubleOf(0xfff8000000000000u),
                           talvo::DoubleOf(0x7ff8000000000123u)};

// Typical values of the read doubles along dense curves, by argument; the plug-in's default
// comes first.
struct Typical {
    const char* argument;
    std::vector<double> values;
};
// Matched to a plug-in's arguments by name; an argument without an entry here has its default as
// its only curve value.
const Typical typicals[] = {
    {"volumeDivisor", {0.5, 0.8, 1.25, 2.0, 1.1}},
    {"capacity", {500, 800, 1200, 1500, 1800, 2000}},
    // Mostly 0, so that the result is the delay alone and shows its last bit.
    {"baseTime", {0.0, 0.0, 0.0, 0.0, 5, 30}},
    {"periodLength", {0.5, 1, 0.1, 2, 0.75}},
    {"delayParameter", {0.1, 1, 0.25, 0.8, 1.5}},
};

// splitmix64 of a counter: rows and curves draw from it by index, in any order.
uint64_t Mix(uint64_t z) { return talvo::SplitMix64(z); }

// Dropping 11 bits leaves 53, which a double holds exactly, so the largest result is 1 - 2^-53 and
// rounding cannot yield 1.
double Unit(uint64_t r) { return static_cast<double>(r >> 11) * 0x1p-53; } // [0, 1)

double Neighbour(double v, int n) { return FromOrderKey(OrderKey(v) + n); }

} // namespace

InputSet::InputSet(const talvo::PluginFact& fact, uint64_t rows, uint64_t seed)
    : fact_(fact), rows_(rows), seed_(seed)
{
    base_ = DefaultInputs(&fact);
    for (size_t a = 0; a < fact.argumentCount; ++a) {
        const talvo::ArgumentFact& arg = fact.arguments[a];
        if (arg.isInteger) {
            readsInteger_ = true;
            integerMin_ = arg.min;
            integerMax_ = arg.max;
            continue;
        }
        // volume gets no entry in arguments_, because the row builders choose it themselves.
        double talvo::CalcInputs::*field = arg.input->real;
        if (field == &talvo::CalcInputs::volume)
            continue;
        Argument read{field, {base_.*field}};
        for (const Typical& t : typicals)
            if (std::strcmp(t.argument, arg.argument) == 0)
                read.typical.insert(read.typical.end(), t.values.begin(), t.values.end());
        arguments_.push_back(read);
    }
    // The width is taken in 64 bits, since INT32_MAX - INT32_MIN does not fit in 32. A plug-in
    // that reads no integer still gets one entry, because Row takes a modulus by the list's size.
    if (!readsInteger_) {
        curveIntegers_.push_back(base_.integerValue);
    } else if (static_cast<int64_t>(integerMax_) - integerMin_ <= 1000) {
        for (int32_t i = integerMin_; i <= integerMax_; ++i)
            curveIntegers_.push_back(i);
    } else {
        // An unbounded integer (the Akcelik Q): multiples of its default.
        const int64_t d = base_.integerValue > 0 ? base_.integerValue : 1000;
        // k counts sixteenths: a default of 1000 gives 62, 125, 250, 500, 750, 1000 and so on up
        // to 4000. The floor of 1 keeps a small default from yielding 0.
        for (int64_t k : {1, 2, 4, 8, 12, 16, 20, 24, 32, 48, 64})
            curveIntegers_.push_back(static_cast<int32_t>(std::max<int64_t>(1, d * k / 16)));
    }
    volumeLow_ = fact.volumeFrom;
    volumeHigh_ = fact.volumeTo + (fact.volumeTo - fact.volumeFrom) / 50;

    // These read base_, arguments_, the integer bounds and the volume range, so they must follow
    // all of those; their order fixes the row numbers.
    AddIntegerEdges();
    AddSwitchPoints();
    AddSpecialValues();
    AddRandomRows();
    // Two curves of every integer value at least; longer curves as the set grows.
    const uint64_t dense = rows_ > fixed_.size() ? rows_ - fixed_.size() : 0;
    // With 10 curve integers and 200000 rows left, each curve gets 200000 / 20 = 10000 points.
    // Past the upper limit, extra rows become further curves instead of longer ones.
    pointsPerCurve_ = std::clamp<uint64_t>(dense / (2 * curveIntegers_.size()), kMinPointsPerCurve,
                                           kMaxPointsPerCurve);
    if (rows_ < minimumRows())
        throw Refusal(std::string(fact.id) + ": the dense input set has at least " +
                         std::to_string(minimumRows()) + " rows, not " + std::to_string(rows_));
}

std::vector<double> InputSet::SpreadVolumes(size_t count) const
{
    // Both ends are included, so count must be at least 2; with 1 the division is 0 by 0 and gives
    // NaN.
    std::vector<double> v;
    for (size_t k = 0; k < count; ++k)
        v.push_back(volumeLow_ + (volumeHigh_ - volumeLow_) * (static_cast<double>(k) / (count - 1)));
    return v;
}

void InputSet::AddIntegerEdges()
{
    if (!readsInteger_)
        return;
    // Held in 64 bits so that one past a 32-bit bound does not overflow; the loop below drops such
    // values.
    std::vector<int64_t> edges = {integerMin_ - 1LL, integerMin_, integerMin_ + 1LL,
                                  integerMax_ - 1LL, integerMax_, integerMax_ + 1LL, 0, 1, -1,
                                  INT32_MIN, INT32_MAX};
    if (static_cast<int64_t>(integerMax_) - integerMin_ <= 1000)
        for (int64_t i = integerMin_; i <= integerMax_; ++i)
            edges.push_back(i);
    for (size_t s = 0; s < fact_.switchPointCount; ++s)
        if (std::strcmp(fact_.switchPoints[s].argument, "integerValue") == 0)
            for (int64_t d = -1; d <= 1; ++d)
                edges.push_back(static_cast<int64_t>(fact_.switchPoints[s].value) + d);
    std::sort(edges.begin(), edges.end());
    // The sources overlap, for example an integerMin_ of 1 and the literal 1; without this the
    // same 64 rows would appear twice.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const std::vector<double> volumes = SpreadVolumes(64);
    for (int64_t i : edges) {
        if (i < INT32_MIN || i > INT32_MAX)
            continue;
        for (double v : volumes) {
            talvo::CalcInputs in = base_;
            in.integerValue = static_cast<int32_t>(i);
            in.volume = v;
            fixed_.push_back(in);
        }
    }
}

void InputSet::AddSwitchPoints()
{
    for (size_t s = 0; s < fact_.switchPointCount; ++s) {
        const talvo::SwitchPoint& p = fact_.switchPoints[s];
        if (std::strcmp(p.argument, "volume") != 0)
            continue;
        // A switch point that spans at most 64 integers is tried at each of them inside the
        // domain, a wider one only at the default.
        std::vector<int32_t> integers = {base_.integerValue};
        if (readsInteger_ && static_cast<int64_t>(p.integerTo) - p.integerFrom < 64) {
            integers.clear();
            for (int32_t i = std::max(p.integerFrom, integerMin_); i <= std::min(p.integerTo, integerMax_); ++i)
                integers.push_back(i);
        }
        for (int32_t i : integers)
            for (int n = -32; n <= 32; ++n)
                for (double divisor : {1.0, 2.0}) {
                    // Volume and divisor scale together, so volume / volumeDivisor is the same
                    // double for 1.0 and 2.0. That makes 65 * 2 = 130 rows per integer.
                    talvo::CalcInputs in = base_;
                    in.integerValue = i;
                    in.volume = Neighbour(p.value, n) * divisor; // exact: a power of two
                    in.volumeDivisor = divisor;
                    fixed_.push_back(in);
                }
    }
}

void InputSet::AddSpecialValues()
{
    const std::vector<double> volumes = SpreadVolumes(16);
    // 17 special values times 16 volumes times 3 integers make 816 rows per argument, or 272 when
    // no integer is read.
    std::vector<int32_t> integers = {base_.integerValue};
    if (readsInteger_)
        integers.insert(integers.end(), {integerMin_, integerMax_});
    for (const Argument& a : arguments_)
        for (double s : specials)
            for (double v : volumes)
                for (int32_t i : integers) {
                    talvo::CalcInputs in = base_;
                    in.*a.field = s;
                    in.volume = v;
                    in.integerValue = i;
                    fixed_.push_back(in);
                }
    // The volume itself, alone and with each special value of the other read doubles.
    for (double v : specials)
        for (int32_t i : integers) {
            talvo::CalcInputs in = base_;
            in.volume = v;
            in.integerValue = i;
            fixed_.push_back(in);
            for (const Argument& a : arguments_)
                for (double s : specials) {
                    talvo::CalcInputs both = in;
                    both.*a.field = s;
                    fixed_.push_back(both);
                }
        }
    if (readsInteger_)
        for (double v : specials) {
            talvo::CalcInputs in = base_;
            in.volume = v;
            for (int32_t i : {0, -1, INT32_MIN, INT32_MAX}) {
                in.integerValue = i;
                fixed_.push_back(in);
            }
        }
}

void InputSet::AddRandomRows()
{
    // The XOR moves this counter off the seed itself, which curve 0 hashes in Row. Each draw
    // advances the counter, so the order of the draws below decides the values.
    uint64_t counter = seed_ ^ 0x52414e444f4d5321u;
    for (int k = 0; k < 4096; ++k) {
        talvo::CalcInputs in = base_;
        in.volume = talvo::DoubleOf(Mix(++counter));
        for (const Argument& a : arguments_)
            in.*a.field = talvo::DoubleOf(Mix(++counter));
        if (readsInteger_)
            in.integerValue = static_cast<int32_t>(static_cast<uint32_t>(Mix(++counter)));
        fixed_.push_back(in);
    }
}

talvo::CalcInputs InputSet::Row(uint64_t i) const
{
    if (i < fixed_.size())
        return fixed_[i];
    // Dense rows count from the end of the fixed part; the last curve stops short where the set
    // ends.
    const uint64_t j = i - fixed_.size();
    const uint64_t curve = j / pointsPerCurve_, point = j % pointsPerCurve_;
    talvo::CalcInputs in = base_;
    const uint64_t r = Mix(seed_ ^ (curve * 0x100000001b3u));
    // Curves walk the integers in rounds. With 10 values, curves 0 to 9 form round 0 and keep the
    // defaults, rounds 1 to 7 draw typical values, and round 8 (curves 80 to 89) is back at the
    // defaults.
    in.integerValue = curveIntegers_[curve % curveIntegers_.size()];
    // The other read doubles: the defaults on every eighth curve, else drawn from the typical
    // values by the curve's own random bits.
    if (curve / curveIntegers_.size() % 8 != 0)
        for (size_t a = 0; a < arguments_.size(); ++a) {
            // Argument a reads r from bit 8 * a, so that arguments pick apart from each other; the
            // shift has to stay below 64, which limits this scheme to 8 arguments.
            const std::vector<double>& t = arguments_[a].typical;
            in.*arguments_[a].field = t[(r >> (8 * a)) % t.size()];
        }
    // The range is cut into equal cells and offset places the point inside its cell: for 0 to 2040
    // and 4096 points the step is about 0.498, and an offset of 0.5 puts point 0 at about 0.249.
    const double step = (volumeHigh_ - volumeLow_) / static_cast<double>(pointsPerCurve_);
    const double offset = Unit(Mix(r)); // this curve's volumes lie between any other's
    in.volume = volumeLow_ + (static_cast<double>(point) + offset) * step;
    return in;
}

std::string DescribeRow(const talvo::PluginFact* fact, const talvo::CalcInputs& in)
{
    return DescribeInputs(fact, in, DescribeResult);
}

std::string DescribeResult(double v)
{
    // v != v holds only for a NaN, whose sign and payload show in its bits but not in a hex float.
    return Shortest(v) + " (" + (v != v ? HexBits(v) : HexFloat(v)) + ")";
}

} // namespace talvo
