#include "golden_format1.h"

#include "bits.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "splitmix64.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace talvo {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiny = 0x1p-1074;          // the smallest subnormal
constexpr double smallest = 0x1p-1022;      // the smallest normal double
constexpr double largest = 0x1.fffffffffffffp+1023;
constexpr int32_t baseInteger = 20; // the integerValue of the base row
// The RvL 4-arm switch point s = sqrt(1191.1240382809774) + 576.0273972602739.
constexpr double rvlSwitch = 0x1.314520c1bb499p+9;

double Next(double v, int n)
{
    return FromOrderKey(OrderKey(v) + n);
}

// Volumes: the switch points 320, s and 600 with the doubles on either side, the conflicting
// flow where a 4-arm roundabout entry's capacity reaches zero at the base diameter, a spread over
// six decades, and the special values. These are frozen, not taken from the plug-in list: files
// of this format already written hold exactly these rows, and verify checks them row for row.
std::vector<double> Volumes()
{
    std::vector<double> v = {0.0, -0.0, tiny, smallest, 1e-300, 1e-6, 0.5, 1, 10, 100, 250,
                             400, 500, 506.085, 541.51, 610, 611, 640, 700, 1000, 1200,
                             1200.0000000001, 1221.0801, 1440, 1500, 2000, 3000, 4000, 5000,
                             6000, 10000, 40000, 100000, 590000, 591000, 1e6, 1e10, 1e300,
                             largest, inf, -1, -100, -500, -1e6, -largest, -inf, nan};
    for (double p : {320.0, 600.0, rvlSwitch, 1440 / 0x1.2666666666666p-2})
        for (int n = -2; n <= 2; ++n)
            v.push_back(Next(p, n));
    return v;
}

const double divisors[] = {1, 2, 0.5, 0.0, -0.0, -1, nan, inf, 1e-300, tiny, 1e300};
const double capacities[] = {1500, 0.0, -0.0, -1, 1e-300, 1, inf, nan};
const double baseTimes[] = {0.0, -0.0, -5, 1e300, inf, -inf, nan};
const double periods[] = {1, 0.0, -0.25, tiny, inf, nan};
const double delays[] = {1, 0.0, -0.5, 1e300, inf, nan};

std::vector<int32_t> Integers()
{
    std::vector<int32_t> v;
    for (int32_t d = 12; d <= 41; ++d)
        v.push_back(d);
    for (int32_t i : {0, 1, -1, -20, 500, 1000, 1800, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::min()})
        v.push_back(i);
    return v;
}

talvo::CalcInputs Base()
{
    talvo::CalcInputs in;
    in.capacity = 1000;
    in.baseTime = 10;
    in.volume = 1000;
    in.integerValue = baseInteger;
    in.periodLength = 0.25;
    in.delayParameter = 0.5;
    in.volumeDivisor = 1;
    return in;
}

// splitmix64: a fixed sequence, so that every run writes the same table.
struct Sequence {
    uint64_t state = 0x5eed0fc0ffee1234u;
    uint64_t Next() { return talvo::SplitMix64(state); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * ((Next() >> 11) * 0x1p-53); }
    // Spread evenly over the decades between lo and hi (both positive).
    double Decades(double lo, double hi) { return lo * std::pow(hi / lo, Uniform(0, 1)); }
};

// Every volume with every integer, the other inputs at the base.
void AddVolumeGrid(std::vector<talvo::CalcInputs>& rows)
{
    talvo::CalcInputs in = Base();
    for (double v : Volumes())
        for (int32_t i : Integers()) {
            in.volume = v;
            in.integerValue = i;
            rows.push_back(in);
        }
}

void AddDivisors(std::vector<talvo::CalcInputs>& rows)
{
    talvo::CalcInputs in = Base();
    for (double d : divisors)
        for (double v : Volumes())
            for (int32_t i : {20, 30, 1000}) {
                in.volumeDivisor = d;
                in.volume = v;
                in.integerValue = i;
                rows.push_back(in);
            }
}

// One input at a time away from the base, at a few volumes and integers.
template <size_t count>
void AddVaried(std::vector<talvo::CalcInputs>& rows, double talvo::CalcInputs::*field,
               const double (&values)[count])
{
    const double someVolumes[] = {0, -100, 500, 1000, 3000, 6000, 40000, nan};
    const int32_t someIntegers[] = {13, 23, 40, 1000, 0};
    for (double value : values)
        for (double v : someVolumes)
            for (int32_t i : someIntegers) {
                talvo::CalcInputs in = Base();
                in.*field = value;
                in.volume = v;
                in.integerValue = i;
                rows.push_back(in);
            }
}

// The last rows of the table: a fixed pseudo-random spread of all seven inputs.
constexpr size_t kSpreadRows = 2000;

void AddSpread(std::vector<talvo::CalcInputs>& rows)
{
    Sequence r;
    talvo::CalcInputs in;
    for (size_t k = 0; k < kSpreadRows; ++k) {
        in.volume = r.Next() % 8 == 0 ? -r.Decades(1, 1e4) : r.Decades(1, 1e5);
        in.volumeDivisor = r.Decades(0.1, 10);
        in.integerValue = r.Next() % 2 ? static_cast<int32_t>(12 + r.Next() % 30)
                                       : static_cast<int32_t>(r.Next() % 4000) - 100;
        in.capacity = r.Decades(1, 1e4);
        in.baseTime = r.Uniform(0, 100);
        in.periodLength = r.Decades(0.05, 4);
        in.delayParameter = r.Uniform(0, 2);
        rows.push_back(in);
    }
}

} // namespace

std::vector<talvo::CalcInputs> GoldenInputs()
{
    std::vector<talvo::CalcInputs> rows;
    AddVolumeGrid(rows);
    AddDivisors(rows);
    AddVaried(rows, &talvo::CalcInputs::capacity, capacities);
    AddVaried(rows, &talvo::CalcInputs::baseTime, baseTimes);
    AddVaried(rows, &talvo::CalcInputs::periodLength, periods);
    AddVaried(rows, &talvo::CalcInputs::delayParameter, delays);
    AddSpread(rows);
    return rows;
}

namespace {

// "columns volume volumeDivisor ... result": the inputs in the shown order, then the result.
std::string ColumnLine()
{
    std::string line = "columns";
    for (const talvo::ReadInput& r : talvo::readInputs)
        (line += " ") += r.name;
    return line + " result";
}

// The inputs in the shown order, hex floats and the integer in decimal.
std::string RowText(const talvo::CalcInputs& in)
{
    std::string text;
    for (const talvo::ReadInput& r : talvo::readInputs)
        text += (text.empty() ? "" : " ") + InputText(in, r, HexFloat);
    return text;
}

struct GoldenHeader {
    std::string build;
    int32_t rows = 0;
};

// Reads up to the row count, after the magic; the file must be the table of this plug-in, with
// as many rows as GoldenInputs().
GoldenHeader ReadHeader(GoldenLines& r, const talvo::Plugin& plugin, size_t derivedRows)
{
    GoldenHeader h;
    h.build = r.Identity(plugin);
    if (r.Next() != ColumnLine())
        throw r.Malformed("unexpected column list");
    if (!ParseInt32(r.Field("rows"), h.rows) || h.rows < 0)
        throw r.Malformed("the row count is not a number");
    if (static_cast<size_t>(h.rows) != derivedRows)
        throw r.Malformed("'rows " + std::to_string(h.rows) + "': a golden file of this format has " +
                          std::to_string(derivedRows) + " rows");
    return h;
}

// One row: the seven inputs and the wanted result.
talvo::CalcInputs ReadRow(GoldenLines& r, double& want)
{
    std::istringstream fields(r.Next());
    std::string t[talvo::readInputCount + 1], extra;
    for (std::string& s : t)
        fields >> s;
    const size_t last = talvo::readInputCount;
    if (t[last].empty() || (fields >> extra))
        throw r.Malformed("expected " + std::to_string(last + 1) + " fields");
    talvo::CalcInputs c;
    for (size_t k = 0; k < talvo::readInputCount; ++k) {
        const talvo::ReadInput& in = talvo::readInputs[k];
        if (in.isInteger ? !ParseInt32(t[k], c.*in.integer) : !ParseDouble(t[k], c.*in.real))
            throw r.Malformed(Quoted(t[k]) + " is not a number");
    }
    if (!ParseDouble(t[last], want))
        throw r.Malformed(Quoted(t[last]) + " is not a number");
    return c;
}

// Whether a row of a file of the first format holds the inputs derived for it. The spread's
// volume, volumeDivisor, capacity and periodLength come from the C library's pow, which differs
// by an ulp or so between targets: those may be up to 4 ulp from this target's; every other
// input must have the same bits.
bool SameInputs(const talvo::CalcInputs& a, const talvo::CalcInputs& b, bool spread)
{
    auto same = [](double x, double y) { return talvo::BitsOf(x) == talvo::BitsOf(y); };
    auto near = [&](double x, double y) {
        return same(x, y) || (spread && std::isfinite(x) && std::isfinite(y) && UlpDistance(x, y) <= 4);
    };
    return a.integerValue == b.integerValue && near(a.volume, b.volume) &&
           near(a.volumeDivisor, b.volumeDivisor) && near(a.capacity, b.capacity) &&
           same(a.baseTime, b.baseTime) && near(a.periodLength, b.periodLength) &&
           same(a.delayParameter, b.delayParameter);
}

std::string LineName(uint64_t line) { return "line " + std::to_string(line); }

} // namespace

uint64_t VerifyFirstFormat(const talvo::Plugin& plugin, GoldenLines& r, std::ostream& out)
{
    const std::vector<talvo::CalcInputs> derived = GoldenInputs();
    const GoldenHeader h = ReadHeader(r, plugin, derived.size());
    const talvo::PluginFact* fact = plugin.fact();
    Tally tally;
    for (int32_t row = 0; row < h.rows; ++row) {
        double want;
        const talvo::CalcInputs c = ReadRow(r, want);
        if (!SameInputs(c, derived[row], static_cast<size_t>(row) >= derived.size() - kSpreadRows))
            throw r.Malformed("the inputs are not those of row " + std::to_string(row + 1) +
                              " of the table (" + RowText(derived[row]) + "): the file was edited");
        const double got = plugin.calc(c);
        // The first format wrote every NaN as "nan": any NaN matches it.
        if (!SameResult(want, got))
            tally.Add(r.number(), c, want, got);
    }
    if (r.Next() != "end")
        throw r.Malformed("expected 'end' after " + std::to_string(h.rows) + " rows");
    r.RequireEnd();
    return ReportVerify(plugin, r, h.build, static_cast<uint64_t>(h.rows), tally, fact, LineName, out);
}


} // namespace talvo
