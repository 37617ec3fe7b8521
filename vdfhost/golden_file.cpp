#include "golden_file.h"

#include "bits.h"
#include "dense_golden.h"
#include "facts.h"
#include "differences.h"
#include "input_set.h"
#include "numbers.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace vdfhost {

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
    uint64_t Next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * ((Next() >> 11) * 0x1p-53); }
    // Spread evenly over the decades between lo and hi (both positive).
    double Decades(double lo, double hi) { return lo * std::pow(hi / lo, Uniform(0, 1)); }
};

} // namespace

namespace {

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

// A fixed pseudo-random spread of all seven inputs.
// The last rows of the table: a pseudo-random spread.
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

const char* const magic = "vdfhost golden 1";
// "columns volume volumeDivisor ... result": the inputs in the shown order, then the result.
std::string ColumnLine()
{
    std::string line = "columns";
    for (const talvo::ReadInput& r : talvo::readInputs)
        (line += " ") += r.name;
    return line + " result";
}

std::string BaseName(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The inputs in the shown order, hex floats and the integer in decimal.
std::string RowText(const talvo::CalcInputs& in)
{
    std::string text;
    for (const talvo::ReadInput& r : talvo::readInputs)
        text += (text.empty() ? "" : " ") +
                (r.isInteger ? std::to_string(in.*r.integer) : HexFloat(in.*r.real));
    return text;
}

} // namespace

void WriteGolden(const talvo::Plugin& plugin, uint64_t rows, std::ostream& out)
{
    const talvo::PluginFact* fact = FindFact(plugin.id());
    if (!fact)
        throw UsageError(Quoted(plugin.path()) + " is " + plugin.id() + ", not a plug-in of the "
                         "list this vdfhost knows: it has no input set for it");
    WriteDenseGolden(plugin, *fact, rows, out);
}

namespace {

// The golden file, line by line, with messages that name the file and the line.
class GoldenReader {
public:
    explicit GoldenReader(const std::string& file) : file_(file), in_(file, std::ios::binary)
    {
        if (!in_)
            throw UsageError("cannot read golden file " + Quoted(file));
    }

    const std::string& Next()
    {
        if (!std::getline(in_, line_))
            throw UsageError(Quoted(file_) + ": ends early at line " + std::to_string(lineNo_ + 1) +
                             ": not a complete golden file");
        ++lineNo_;
        if (!line_.empty() && line_.back() == '\r')
            line_.pop_back();
        return line_;
    }

    // The value of the next line "KEY value".
    std::string Field(const std::string& key)
    {
        Next();
        if (line_.compare(0, key.size() + 1, key + " ") != 0)
            throw Malformed("expected '" + key + " ...'");
        return line_.substr(key.size() + 1);
    }

    UsageError Malformed(const std::string& what) const
    {
        return UsageError(Quoted(file_) + " line " + std::to_string(lineNo_) + ": " + what);
    }

    const std::string& file() const { return file_; }
    size_t lineNo() const { return lineNo_; }
    std::istream& stream() { return in_; }

private:
    std::string file_;
    std::ifstream in_;
    std::string line_;
    size_t lineNo_ = 0;
};

struct GoldenHeader {
    std::string build;
    int32_t rows = 0;
};

// Reads up to the row count, after the magic; the file must be the table of this plug-in, with
// as many rows as GoldenInputs().
GoldenHeader ReadHeader(GoldenReader& r, const talvo::Plugin& plugin, size_t derivedRows)
{
    const std::string id = r.Field("id"), name = r.Field("name");
    GoldenHeader h;
    h.build = r.Field("build");
    if (id != plugin.id() || name != plugin.name())
        throw UsageError(Quoted(r.file()) + " is the golden file of " + id + " (" + name +
                         "), not of " + plugin.id() + " (" + plugin.name() + ")");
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
talvo::CalcInputs ReadRow(GoldenReader& r, double& want)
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

// The rows that differ: how many, by how much at most, and the first ten.
struct Differences {
    static constexpr size_t shownRows = 10;
    size_t count = 0;
    uint64_t worst = 0;
    std::ostringstream details;

    void Add(size_t lineNo, const talvo::PluginFact* fact, const talvo::CalcInputs& c,
             double want, double got)
    {
        const uint64_t d = UlpDistance(want, got);
        worst = std::max(worst, d);
        if (count++ >= shownRows)
            return;
        details << "  line " << lineNo << ": " << DescribeRow(fact, c) << "\n    wanted "
                << DescribeResult(want) << ", got " << DescribeResult(got) << ": "
                << Describe(Classify(want, got)) << "\n";
    }

    void Report(std::ostream& out) const
    {
        if (count == 0) {
            out << "all identical\n";
            return;
        }
        out << count << " differ";
        if (worst != std::numeric_limits<uint64_t>::max())
            out << ", by up to " << worst << " ulp";
        else
            out << ", NaN against a number among them";
        out << "\n" << details.str();
        if (count > shownRows)
            out << "  ... and " << count - shownRows << " more\n";
    }
};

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

size_t VerifyFirstFormat(const talvo::Plugin& plugin, GoldenReader& r, std::ostream& out)
{
    const std::vector<talvo::CalcInputs> derived = GoldenInputs();
    const GoldenHeader h = ReadHeader(r, plugin, derived.size());
    const talvo::PluginFact* fact = FindFact(plugin.id());
    Differences differ;
    for (int32_t row = 0; row < h.rows; ++row) {
        double want;
        const talvo::CalcInputs c = ReadRow(r, want);
        if (!SameInputs(c, derived[row], static_cast<size_t>(row) >= derived.size() - kSpreadRows))
            throw r.Malformed("the inputs are not those of row " + std::to_string(row + 1) +
                              " of the table (" + RowText(derived[row]) + "): the file was edited");
        const double got = plugin.calc(c);
        // The first format wrote every NaN as "nan": any NaN matches it.
        if (!SameResult(want, got))
            differ.Add(r.lineNo(), fact, c, want, got);
    }
    if (r.Next() != "end")
        throw r.Malformed("expected 'end' after " + std::to_string(h.rows) + " rows");
    if (r.stream().peek() != std::char_traits<char>::eof())
        throw UsageError(Quoted(r.file()) + ": data after 'end' at line " + std::to_string(r.lineNo() + 1));
    out << "verify " << plugin.id() << " (" << BaseName(plugin.path()) << ", "
        << talvo::KindText(talvo::NativeBinaryKind()) << ") against " << BaseName(r.file()) << " ("
        << h.build << "): " << h.rows << " rows, ";
    differ.Report(out);
    return differ.count;
}

} // namespace

size_t VerifyGolden(const talvo::Plugin& plugin, const std::string& file, std::ostream& out)
{
    GoldenReader r(file);
    const std::string first = r.Next();
    if (first == kDenseGoldenMagic)
        return VerifyDenseGolden(plugin, r.stream(), file, out);
    if (first != magic)
        throw UsageError(Quoted(file) + " is not a vdfhost golden file (it does not start with '" +
                         kDenseGoldenMagic + "' or '" + magic + "')");
    return VerifyFirstFormat(plugin, r, out);
}

} // namespace vdfhost
