// The host library's C interface (host_api.h) as the loop library and the page's modules export
// it: statuses and reasons from the plug-in list's facts, the shortest decimal, hex floats and
// bit patterns, a sweep's volumes and their column and rows, numbers typed alone and lists of
// them, and the fit's RMSE, each case with its whole text.
#include "host_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(HostApi, InputsInCalcOrderAndStatusLabels)
{
    // Calc's positions (common/talvo_vdf.h): capacity 5, baseTime 7, volume 9, integerValue 14,
    // periodLength 16, delayParameter 17, volumeDivisor 18.
    const char* order[] = {"capacity", "baseTime", "volume", "integerValue",
                           "periodLength", "delayParameter", "volumeDivisor"};
    ASSERT_EQ(talvo_host_input_count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(talvo_host_input_name(i), order[i]);
    EXPECT_EQ(talvo_host_input_name(7), nullptr);
    EXPECT_EQ(talvo_host_input_name(-1), nullptr);
    const char* labels[] = {"ok", "out_of_range", "nan", "infinite", "below_base_time",
                            "above_out_of_range", "bad_input"};
    ASSERT_EQ(talvo_host_status_count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(talvo_host_status_label(i), labels[i]);
    EXPECT_EQ(talvo_host_status_label(7), nullptr);
}

struct StatusCase {
    std::string id; // empty: none given
    double result, baseTime;
    std::string label, line;
};

// tests/data/status_cases.tsv, the cases the Python package's test reads too.
std::vector<StatusCase> StatusCases()
{
    std::ifstream in(TALVO_STATUS_CASES);
    EXPECT_TRUE(in) << "cannot read " << TALVO_STATUS_CASES;
    std::vector<StatusCase> cases;
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!header) {
            header = true;
            EXPECT_EQ(line, "plugin\tresult\tbaseTime\tlabel");
            continue;
        }
        std::vector<std::string> f;
        for (size_t at = 0, tab; at <= line.size(); at = tab + 1) {
            tab = std::min(line.find('\t', at), line.size());
            f.push_back(line.substr(at, tab - at));
        }
        EXPECT_EQ(f.size(), 4u) << line;
        if (f.size() != 4)
            continue;
        cases.push_back({f[0] == "-" ? "" : f[0], std::strtod(f[1].c_str(), nullptr),
                         std::strtod(f[2].c_str(), nullptr), f[3], line});
    }
    EXPECT_GE(cases.size(), 10u);
    return cases;
}

TEST(HostApi, Status)
{
    const std::vector<StatusCase> cases = StatusCases();
    for (const StatusCase& c : cases) {
        const char* id = c.id.empty() ? nullptr : c.id.c_str();
        EXPECT_EQ(talvo_host_status_label(talvo_host_status(id, c.result, c.baseTime)), c.label)
            << c.line;
        // One at a time through the columns' function, baseTime counting as the plug-in says.
        int32_t code = -1;
        ASSERT_EQ(talvo_host_status_many(talvo_host_reads_base_time(id), 1, &c.result, 0,
                                         &c.baseTime, 0, &code), 0);
        EXPECT_EQ(talvo_host_status_label(code), c.label) << c.line;
    }
    EXPECT_EQ(talvo_host_reads_base_time("RvL_3armig"), 0);
    EXPECT_EQ(talvo_host_reads_base_time("KV_4armig"), 1);
    EXPECT_EQ(talvo_host_reads_base_time("no such id"), 1);
    EXPECT_EQ(talvo_host_reads_base_time(nullptr), 1);

    // The same as columns: a result column with its stride, one baseTime for all (stride 0).
    double results[2][2] = {{9.0, 0.0}, {0x1.74876e8p+36, 0.0}};
    const double base = 10.0;
    int32_t out[2] = {-1, -1};
    ASSERT_EQ(talvo_host_status_many(1, 2, &results[0][0], sizeof results[0], &base, 0, out), 0);
    EXPECT_STREQ(talvo_host_status_label(out[0]), "below_base_time");
    EXPECT_STREQ(talvo_host_status_label(out[1]), "out_of_range");
    ASSERT_EQ(talvo_host_status_many(0, 2, &results[0][0], sizeof results[0], nullptr, 0, out), 0);
    EXPECT_STREQ(talvo_host_status_label(out[0]), "ok");
    EXPECT_EQ(talvo_host_status_many(1, 2, &results[0][0], 16, nullptr, 0, out), -1);
    EXPECT_EQ(talvo_host_status_many(0, -1, &results[0][0], 16, nullptr, 0, out), -1);
}

// The one did-you-mean policy: a near spelling (at most a third of the word's letters and two
// edits, a swap of neighbours one), all of the nearest; else the one candidate that begins alike.
struct NearCase {
    const char* word;
    std::vector<const char*> candidates;
    std::vector<int32_t> want;
};

TEST(HostApi, NearestWords)
{
    const std::vector<const char*> commands = {"info", "calc", "sweep", "plot", "check",
                                               "verify", "compare", "check-sums"};
    const NearCase cases[] = {
        {"diamter", {"volume", "diameter", "T"}, {1}},
        {"DIAMETER", {"volume", "diameter"}, {1}},  // case does not count
        {"clac", commands, {1}},                     // swapped neighbours: one edit
        {"swep", commands, {2}},
        {"chek", commands, {4}},
        {"ver", commands, {5}},                      // three edits off: the one v-word
        {"c", commands, {}},                         // four begin so: no guess
        {"xyz", commands, {}},
        {"Q", {"x"}, {}},                            // one letter: no edit is near
        {"diameter", {"Durchmesser", "name"}, {0}},
        {"diameter", {"Durchmesser", "D"}, {}},     // two begin alike
        {"KV_4armg", {"KV_3armig", "KV_4armig", "Akcelik_ZWert3"}, {1}},
        {"volumes", {"volume", "volumen"}, {0, 1}},  // both one edit off
        {"diamxxer", {"diameter"}, {0}},             // two edits of eight letters
        {"diaxxxer", {"diameter", "dx"}, {}},        // three: too far, and two begin alike
    };
    for (const NearCase& c : cases) {
        std::vector<int32_t> got(c.candidates.size() + 1, -1);
        const int32_t n = talvo_host_nearest_words(c.word, c.candidates.data(),
                                                   static_cast<int32_t>(c.candidates.size()), got.data());
        ASSERT_GE(n, 0) << c.word;
        got.resize(static_cast<size_t>(n));
        EXPECT_EQ(got, c.want) << c.word;
    }
    int32_t out[1];
    EXPECT_EQ(talvo_host_nearest_words(nullptr, commands.data(), 1, out), -1);
    EXPECT_EQ(talvo_host_nearest_words("x", nullptr, 1, out), -1);
    EXPECT_EQ(talvo_host_nearest_words("x", commands.data(), -1, out), -1);
    EXPECT_EQ(talvo_host_nearest_words("x", nullptr, 0, nullptr), 0);
}

// The seven inputs in Calc's order, from the list's defaults where a case gives none.
struct In {
    double capacity = 1000, baseTime = 10, volume = 1000, integerValue = 20, periodLength = 1,
           delayParameter = 1, volumeDivisor = 1;
};

struct ReasonCase {
    const char* id;
    In in;
    double result;
    char mark;
    const char* why;
};

std::string Reason(const char* id, const In& in, double result, char mark)
{
    const double inputs[] = {in.capacity, in.baseTime, in.volume, in.integerValue,
                             in.periodLength, in.delayParameter, in.volumeDivisor};
    char out[200];
    const int32_t n = talvo_host_reason(id, inputs, result, mark, out, sizeof out);
    if (n < 0)
        return "refused";
    EXPECT_EQ(static_cast<size_t>(n), std::string(out).size());
    return out;
}

TEST(HostApi, Reasons)
{
    const double out = 0x1.74876e8p+36;
    In d41, d12, v5200, t0, negative, q0, cap0, above;
    d41.integerValue = 41;
    d12.integerValue = 12;
    d12.volumeDivisor = 0;
    v5200.volume = 5200.5;
    t0.periodLength = 0;
    negative.volume = -3000.5;
    q0.integerValue = 0;
    cap0.capacity = 0;
    above.volume = 5008.5;
    const ReasonCase cases[] = {
        {"KV_4armig", {}, 11.0, '.', ""},
        {"KV_4armig", d41, out, '.', "diameter 41 outside 13 to 40"},
        {"KV_3armig", d12, out, '.', "diameter 12 outside 13 to 40; volumeDivisor <= 0"},
        {"KV_4armig", v5200, out, ',', "entry capacity <= 0 at volume 5200,5"},
        {"KV_4armig", t0, nan, '.', "T 0"},
        {"KV_4armig", negative, 5.0, ',', "volume -3000,5 is negative"},
        {"Akcelik_ZWert3", q0, inf, '.', "Q 0"},
        {"Akcelik_ZWert3", cap0, out, '.', "capacity <= 0"},
        {"KV_4armig", above, 0x1.74876e8000001p+36, ',',
         "100000000000,00002 above OutOfRangeImpedance at volume 5008,5"},
    };
    for (const ReasonCase& c : cases)
        EXPECT_EQ(Reason(c.id, c.in, c.result, c.mark), c.why) << c.id << " " << c.why;
    In half;
    half.integerValue = 26.5;
    EXPECT_EQ(Reason("KV_4armig", half, out, '.'), "refused");
    EXPECT_EQ(Reason("KV_4armig", {}, out, ';'), "refused");
}

TEST(HostApi, ReasonsOfColumns)
{
    // capacity, baseTime, volume (a column), integerValue (int32, a column), the rest repeated.
    const double capacity = 1000, baseTime = 10, period = 1, delay = 1, divisor = 1;
    const double volumes[] = {1000, 5200, 1000};
    const int32_t diameters[] = {20, 20, 41};
    const double results[] = {11.0, 0x1.74876e8p+36, 0x1.74876e8p+36};
    const TalvoHostColumn columns[] = {{&capacity, 0}, {&baseTime, 0}, {volumes, 8},
                                       {diameters, 4}, {&period, 0},   {&delay, 0},
                                       {&divisor, 0}};
    const std::string want = std::string("\0", 1) + "entry capacity <= 0 at volume 5200" + '\0' +
                             "diameter 41 outside 13 to 40" + '\0';
    char out[100];
    ASSERT_EQ(talvo_host_reasons("KV_4armig", columns, 3, results, 8, '.', out, 10),
              static_cast<ptrdiff_t>(want.size())); // too small: says how much it needs
    ASSERT_EQ(talvo_host_reasons("KV_4armig", columns, 3, results, 8, '.', out, sizeof out),
              static_cast<ptrdiff_t>(want.size()));
    EXPECT_EQ(std::string(out, want.size()), want);
    EXPECT_EQ(talvo_host_reasons("KV_4armig", columns, 3, results, 8, 'x', out, sizeof out), -1);
}

TEST(HostApi, Format)
{
    const struct {
        double x;
        char mark;
        const char* text;
    } cases[] = {
        {0x1p-2, '.', "0.25"},
        {0x1p-2, ',', "0,25"},
        {0x1.3333333333334p-2, '.', "0.30000000000000004"}, // 0.1 + 0.2
        {0x1.74876e8p+36, '.', "1e+11"},
        {0x1p+62, ',', "4,611686018427388e+18"},
        {0x1.1c37937e08p+53, '.', "1e+16"}, // whole from 1e16 on: with an exponent
        {-0.0, '.', "-0"},
        {nan, ',', "nan"},
        {-inf, '.', "-inf"},
    };
    for (const auto& c : cases) {
        char out[40];
        EXPECT_EQ(talvo_host_format(c.x, c.mark, out, sizeof out), static_cast<int32_t>(std::string(c.text).size()));
        EXPECT_STREQ(out, c.text);
    }
    char small[4];
    EXPECT_EQ(talvo_host_format(0x1p-2, '.', small, sizeof small), 4); // cut, its length told
    EXPECT_STREQ(small, "0.2");
    EXPECT_EQ(talvo_host_format(1.0, ';', small, sizeof small), -1);
}

TEST(HostApi, HexFloatAndBits)
{
    const struct {
        double x;
        const char *hex, *bits;
    } cases[] = {
        {0x1.c8e5604189375p+3, "0x1.c8e5604189375p+3", "0x402c8e5604189375"},
        {1.0, "0x1p+0", "0x3ff0000000000000"},
        {-0x1.8p-1, "-0x1.8p-1", "0xbfe8000000000000"},
        {-0.0, "-0x0p+0", "0x8000000000000000"},
        {0x0.8p-1022, "0x0.8p-1022", "0x0008000000000000"},            // subnormal
        {0x0.0000000000001p-1022, "0x0.0000000000001p-1022", "0x0000000000000001"},
        {0x1p-1022, "0x1p-1022", "0x0010000000000000"},                // the least normal
        {0x1.fffffffffffffp+1023, "0x1.fffffffffffffp+1023", "0x7fefffffffffffff"},
        {0x1.74876e8p+36, "0x1.74876e8p+36", "0x42374876e8000000"},    // OutOfRangeImpedance
        {-inf, "-inf", "0xfff0000000000000"},
        {nan, "nan", "0x7ff8000000000000"},
    };
    for (const auto& c : cases) {
        char hex[40], bits[40];
        EXPECT_EQ(talvo_host_hex_float(c.x, hex, sizeof hex), static_cast<int32_t>(std::strlen(c.hex)));
        EXPECT_STREQ(hex, c.hex);
        EXPECT_EQ(talvo_host_hex_bits(c.x, bits, sizeof bits), 18);
        EXPECT_STREQ(bits, c.bits);
    }
    char small[5];
    EXPECT_EQ(talvo_host_hex_bits(1.0, small, sizeof small), 18); // cut, its length told
    EXPECT_STREQ(small, "0x3f");
}

struct GridCase {
    double from, to, step;
    int32_t points;
    std::vector<double> values;
    std::vector<std::string> texts;
};

TEST(HostApi, GridOfASweep)
{
    const GridCase cases[] = {
        // 0.3 / 0.1 is a hair below 3: four volumes still, the last TO, not 0.30000000000000004.
        {0, 0x1.3333333333333p-2, 0x1.999999999999ap-4, 0,
         {0, 0x1.999999999999ap-4, 0x1.999999999999ap-3, 0x1.3333333333333p-2},
         {"0", "0.1", "0.2", "0.3"}},
        // FROM below 1e-6: the column with exponents; the last is TO, not 0.9999999999999999.
        {0x1.ad7f29abcaf48p-24, 1, 0, 4,
         {0x1.ad7f29abcaf48p-24, 0x1.555559cea86f2p-2, 0x1.55555673aa1bcp-1, 1},
         {"1e-07", "3.333334e-01", "6.666667e-01", "1e+00"}},
        {0, 7000, 0, 3, {0, 3500, 7000}, {"0", "3500", "7000"}},
        {-5, 5, 0, 6, {-5, -3, -1, 1, 3, 5}, {"-5", "-3", "-1", "1", "3", "5"}},
        // A step of 1e16 or more: exponents.
        {0, 0x1.6345785d8ap+56, 0, 3, {0, 0x1.6345785d8ap+55, 0x1.6345785d8ap+56},
         {"0e+00", "5e+16", "1e+17"}},
        // Bounds in fixed notation's range, a step below 1e-6: exponents.
        {1, 0x1.000010c6f7a0bp+0, 0, 3, {1, 0x1.000008637bd06p+0, 0x1.000010c6f7a0bp+0},
         {"1e+00", "1.0000005e+00", "1.000001e+00"}},
        {1250.5, 1250.5, 0, 0, {1250.5}, {"1250.5"}},
        {1250.5, 1250.5, 3, 1, {1250.5}, {"1250.5"}},
    };
    for (const GridCase& c : cases) {
        double out[8] = {};
        const int32_t n = talvo_host_grid(c.from, c.to, c.step, c.points, out, 8);
        ASSERT_EQ(n, static_cast<int32_t>(c.values.size())) << c.from << ":" << c.to;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[i], c.values[i]) << c.from << ":" << c.to << " volume " << i;
            char text[40];
            const int32_t length = talvo_host_grid_text(c.from, c.to, c.step, c.points, out[i], '.',
                                                        text, sizeof text);
            EXPECT_EQ(text, c.texts[i]) << c.from << ":" << c.to << " volume " << i;
            EXPECT_EQ(length, static_cast<int32_t>(c.texts[i].size()));
        }
    }
    char text[40];
    talvo_host_grid_text(0, 7000, 0, 7, 0x1.23aaaaaaaaaabp+10, ',', text, sizeof text);
    EXPECT_STREQ(text, "1166,6666666666667");
    EXPECT_EQ(talvo_host_grid_text(0, 7000, 0, 7, 1.0, ';', text, sizeof text), -1);
    double two[2] = {-1, -1};
    EXPECT_EQ(talvo_host_grid(0, 10, 0, 5, two, 2), 5); // the first two, and how many there are
    EXPECT_EQ(two[0], 0.0);
    EXPECT_EQ(two[1], 2.5);
    EXPECT_EQ(talvo_host_grid(0, 999999, 1, 0, nullptr, 0), 1000000); // a sweep's most rows
}

TEST(HostApi, GridRefusals)
{
    const struct {
        double from, to, step;
        int32_t points;
    } cases[] = {
        {nan, 1, 0, 2}, {0, inf, 0, 2}, {2, 1, 0, 2},    // bounds
        {-0x1p+1023, 0x1p+1023, 0, 2},                    // TO - FROM beyond the doubles
        {0, 1, -1, 0}, {0, 1, nan, 0}, {0, 1, inf, 0},    // steps
        {0, 1, 0.5, 3}, {0, 1, 0, 0},                     // a step and points, or neither
        {0, 1, 0, 1}, {5, 5, 0, 2}, {0, 1, 0, -1},        // points
        {0, 1000000, 1, 0}, {0, 1, 0, 1000001},           // beyond a sweep's 1,000,000 rows
    };
    for (const auto& c : cases) {
        double out[4] = {-7, -7, -7, -7};
        char text[8] = "x";
        EXPECT_EQ(talvo_host_grid(c.from, c.to, c.step, c.points, out, 4), -1)
            << c.from << ":" << c.to << ":" << c.step << " points " << c.points;
        EXPECT_EQ(out[0], -7.0);
        EXPECT_EQ(talvo_host_grid_text(c.from, c.to, c.step, c.points, 0.5, '.', text, sizeof text), -1);
        EXPECT_STREQ(text, "x");
    }
    EXPECT_EQ(talvo_host_grid(0, 1, 0, 2, nullptr, 2), -1);
}

struct NumberCase {
    const char* text;
    bool isInteger;
    double value;      // when read
    const char* why;   // null when read
};

TEST(HostApi, ReadNumber)
{
    const NumberCase cases[] = {
        // Only one reading fits, or every reading gives the same number.
        {"1250", false, 1250, nullptr},
        {"1250 ", false, 1250, nullptr},
        {"\t0,25", false, 0x1p-2, nullptr},
        {"12,5", false, 12.5, nullptr},
        {"-1,5", false, -1.5, nullptr},
        {"1.5", false, 1.5, nullptr},
        {"0.250", false, 0x1p-2, nullptr},
        {"1234.567", false, 0x1.34a449ba5e354p+10, nullptr},
        {"1.234,5", false, 1234.5, nullptr},
        {"1,234.5", false, 1234.5, nullptr},
        {"1.000.000", false, 1e6, nullptr},
        {"1 250", false, 1250, nullptr},
        {"1e3", false, 1000, nullptr},
        {"0x1p-2", false, 0x1p-2, nullptr},
        {"-inf", false, -inf, nullptr},
        {"20", true, 20, nullptr},
        {"1e3", true, 1000, nullptr},
        {"2147483647", true, 2147483647.0, nullptr},
        // Two readings, two numbers: both named, and how to write each.
        {"1,000", false, 0, "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal comma: write 1000 or 1"},
        {"1.250", false, 0, "'1.250' reads two ways, 1250 with thousands '.' or 1.25 with a decimal point: write 1250 or 1.25"},
        {"1,234", false, 0, "'1,234' reads two ways, 1234 with thousands ',' or 1.234 with a decimal comma: write 1234 or 1.2340"},
        {"1,000", true, 0, "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal comma: write 1000 or 1"},
        // No number.
        {"", false, 0, "'' is not a number"},
        {"abc", false, 0, "'abc' is not a number"},
        {"12,20,41", false, 0, "'12,20,41' is not a number"},
        {"1.2.3", false, 0, "'1.2.3' is not a number"},
        {"1e400", false, 0, "'1e400' is beyond the largest double, 1.7976931348623157e+308"},
        {"26.5", true, 0, "'26.5' is not a whole number"},
        {"nan", true, 0, "'nan' is not a whole number"},
        {"2147483648", true, 0, "'2147483648' is outside the 32-bit integers, -2147483648 to 2147483647"},
    };
    for (const NumberCase& c : cases) {
        double v = -7.0;
        char why[200] = "untouched";
        const int32_t r = talvo_host_read_number(c.text, c.isInteger, &v, why, sizeof why);
        if (!c.why) {
            EXPECT_EQ(r, 0) << c.text << ": " << why;
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_STREQ(why, "") << c.text;
        } else {
            EXPECT_EQ(r, 1) << c.text;
            EXPECT_STREQ(why, c.why);
            EXPECT_EQ(v, -7.0) << c.text;
        }
    }
    double v = 1.0;
    EXPECT_EQ(talvo_host_read_number("-0", 1, &v, nullptr, 0), 0);
    EXPECT_FALSE(std::signbit(v)); // the integer 0
    EXPECT_EQ(talvo_host_read_number(nullptr, 0, &v, nullptr, 0), -1);
}

struct ListCase {
    const char* text;
    bool isInteger;
    std::vector<double> values; // when read
    const char* why;            // null when read
};

TEST(HostApi, ReadList)
{
    const ListCase cases[] = {
        // ';' separates, each value with either decimal mark.
        {"0,25; 0,5", false, {0x1p-2, 0x1p-1}, nullptr},
        {"0.25;0,5;", false, {}, "'0.25;0,5;' has an empty value between ';'"},
        {"1,000; 2", false, {}, "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal comma: write 1000 or 1"},
        // One number is one value, read as every field reads it.
        {"0,5", false, {0x1p-1}, nullptr},
        {" 12,5 ", false, {12.5}, nullptr},
        {"1,000", false, {}, "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal comma: write 1000 or 1"},
        // Else ',' separates.
        {"0.5,1,1.5,2", false, {0.5, 1, 1.5, 2}, nullptr},
        {"20,23,30,40", true, {20, 23, 30, 40}, nullptr},
        {"20,23", true, {20, 23}, nullptr},
        {"10, 20", false, {10, 20}, nullptr},
        {"0.25, 0.5", false, {0x1p-2, 0x1p-1}, nullptr},
        // Unless the commas can also be decimal commas of values separated by ", ".
        {"0,25, 0,5", false, {}, "'0,25, 0,5' reads two ways, 4 values 0, 25, 0, 5 (',' between the values) or 2 values 0.25, 0.5 (decimal commas): write 0; 25; 0; 5 or 0,25; 0,5"},
        {"0,25, 1", false, {}, "'0,25, 1' reads two ways, 3 values 0, 25, 1 (',' between the values) or 2 values 0.25, 1 (decimal commas): write 0; 25; 1 or 0,25; 1"},
        {"12,5, 7", true, {12, 5, 7}, nullptr}, // 12,5 is no whole number
        {"1,a", false, {}, "'a' is not a number"},
        {"1,,2", false, {}, "'1,,2' has an empty value between ','"},
        {"", false, {}, "no value"},
        {"20,23.5", true, {}, "'23.5' is not a whole number"},
    };
    for (const ListCase& c : cases) {
        double v[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
        char why[300] = "untouched";
        const int32_t n = talvo_host_read_list(c.text, c.isInteger, v, 8, why, sizeof why);
        if (!c.why) {
            EXPECT_EQ(n, static_cast<int32_t>(c.values.size())) << c.text << ": " << why;
            EXPECT_EQ(std::vector<double>(v, v + (n > 0 ? n : 0)), c.values) << c.text;
            EXPECT_STREQ(why, "") << c.text;
        } else {
            EXPECT_EQ(n, 0) << c.text;
            EXPECT_STREQ(why, c.why);
            EXPECT_EQ(v[0], -7.0) << c.text;
        }
    }
    double v[2];
    EXPECT_EQ(talvo_host_read_list("1,2,3", 0, v, 2, nullptr, 0), 3); // the count beyond size
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(talvo_host_read_list(nullptr, 0, v, 2, nullptr, 0), -1);
}

TEST(HostApi, Rmse)
{
    const double fitted[] = {1, 2, 3}, observed[] = {1, 2, 5}, weights[] = {4, 1, 0};
    EXPECT_EQ(talvo_host_rmse(3, fitted, observed, nullptr), 0x1.279a74590331cp+0); // sqrt(4/3)
    // sqrt((4 * 0 + 1 * 0 + 0 * 4) / 5) with the third row weightless; sqrt((4 * 1) / 5) below.
    EXPECT_EQ(talvo_host_rmse(3, fitted, observed, weights), 0.0);
    const double shifted[] = {2, 2};
    EXPECT_EQ(talvo_host_rmse(2, shifted, observed, weights), 0x1.c9f25c5bfedd9p-1);
    EXPECT_TRUE(std::isnan(talvo_host_rmse(0, fitted, observed, nullptr)));
    EXPECT_TRUE(std::isnan(talvo_host_rmse(1, nullptr, observed, nullptr)));
}

// A curve's rows as vdfhost sweep writes them, header and plugin column on request.
TEST(HostApi, SweepCsv)
{
    // volume, capacity, integerValue, baseTime, periodLength, delayParameter, volumeDivisor in
    // Calc's order: the test reads the names to place them.
    std::vector<double> inputs(talvo_host_input_count());
    const std::pair<const char*, double> values[] = {{"volume", 123}, {"capacity", 1000}, {"integerValue", 20},
        {"baseTime", 10}, {"periodLength", 0.25}, {"delayParameter", 0.5}, {"volumeDivisor", 1}};
    for (const auto& [name, v] : values)
        for (int32_t i = 0; i < talvo_host_input_count(); ++i)
            if (std::strcmp(talvo_host_input_name(i), name) == 0)
                inputs[i] = v;
    const double results[] = {10, 0x1.400db77b6c349p+3, nan};
    char out[1000];
    ASSERT_GT(talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 3, 0, 3, results, '.', out, sizeof out), 0);
    EXPECT_STREQ(out, "volume,volumeDivisor,integerValue,capacity,baseTime,periodLength,delayParameter,result,result_hex,result_bits\n"
                      "0,1,20,1000,10,0.25,0.5,10,0x1.4p+3,0x4024000000000000\n"
                      "5,1,20,1000,10,0.25,0.5,10.001674405155102,0x1.400db77b6c349p+3,0x402400db77b6c349\n"
                      "10,1,20,1000,10,0.25,0.5,nan,nan,0x7ff8000000000000\n");
    const ptrdiff_t n = talvo_host_sweep_csv("KV_4armig", 0, inputs.data(), 0, 0.5, 0.5, 0, 0, 2, results, ',', out, sizeof out);
    EXPECT_STREQ(out, "KV_4armig;0;1;20;1000;10;0,25;0,5;10;0x1.4p+3;0x4024000000000000\n"
                      "KV_4armig;0,5;1;20;1000;10;0,25;0,5;10,001674405155102;0x1.400db77b6c349p+3;0x402400db77b6c349\n");
    EXPECT_EQ(n, static_cast<ptrdiff_t>(std::strlen(out)));
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 3, 0, 3, results, '.', nullptr, 0),
              talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 3, 0, 3, results, '.', out, 5)); // cut, same length
    EXPECT_EQ(std::strlen(out), 4u);
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 1, 0, 1, results, '.', out, sizeof out), -1);
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 3, 0, 3, results, ';', out, sizeof out), -1);
    // A slice of rows: the third alone, in the grid's notation; none beyond the grid.
    EXPECT_GT(talvo_host_sweep_csv(nullptr, 0, inputs.data(), 0, 10, 0, 3, 2, 1, results + 2, '.', out, sizeof out), 0);
    EXPECT_STREQ(out, "10,1,20,1000,10,0.25,0.5,nan,nan,0x7ff8000000000000\n");
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 0, inputs.data(), 0, 10, 0, 3, 2, 2, results, '.', out, sizeof out), -1);
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 0, inputs.data(), 0, 10, 0, 3, -1, 1, results, '.', out, sizeof out), -1);
    inputs[0] = inputs[1] = inputs[2] = inputs[3] = 0.5; // no integerValue any more
    EXPECT_EQ(talvo_host_sweep_csv(nullptr, 1, inputs.data(), 0, 10, 0, 3, 0, 3, results, '.', out, sizeof out), -1);
}

} // namespace

// The calculus through the C interface: its names, its columns (one row with stride 0, the
// integer column of int32_t), and its refusals.
namespace calculus {

struct Row {
    double capacity = 1000, baseTime = 10, volume = 1000;
    int32_t integerValue = 20;
    double periodLength = 0.25, delayParameter = 0.5, volumeDivisor = 1;
};

std::vector<TalvoHostColumn> Columns(const Row& r)
{
    return {{&r.capacity, 0},     {&r.baseTime, 0},       {&r.volume, 0},
            {&r.integerValue, 0}, {&r.periodLength, 0}, {&r.delayParameter, 0},
            {&r.volumeDivisor, 0}};
}

TEST(HostApiCalculus, Names)
{
    const char* slopes[] = {"capacity", "baseTime", "volume", "periodLength", "delayParameter",
                            "volumeDivisor"};
    ASSERT_EQ(talvo_host_slope_count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(talvo_host_slope_name(i), slopes[i]);
    EXPECT_EQ(talvo_host_slope_name(6), nullptr);
    const char* labels[] = {"ok", "out_of_range", "nan", "infinite", "not_converged", "no_body"};
    ASSERT_EQ(talvo_host_integral_status_count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(talvo_host_integral_status_label(i), labels[i]);
    const char* kv[] = {"conflictingFlow", "entryCapacity", "saturation", "delayRoot", "delay"};
    ASSERT_EQ(talvo_host_explained_count("KV_4armig"), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(talvo_host_explained_name("KV_4armig", i), kv[i]);
    EXPECT_EQ(talvo_host_explained_name("KV_4armig", 5), nullptr);
    ASSERT_EQ(talvo_host_explained_count("RvL_3armig"), 2);
    EXPECT_STREQ(talvo_host_explained_name("RvL_3armig", 1), "piece");
    EXPECT_EQ(talvo_host_explained_count("no such id"), -1);
    EXPECT_EQ(talvo_host_explained_count(nullptr), -1);
}

TEST(HostApiCalculus, OneRow)
{
    const Row r;
    const std::vector<TalvoHostColumn> in = Columns(r);
    double value = 0, slopes[6] = {}, one = 0;
    int32_t at = -1;
    ASSERT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, -1, &value, slopes, &at), 0);
    EXPECT_NEAR(value, 10.80435959, 5e-9); // the body's worked example
    EXPECT_EQ(slopes[1], 1.0);             // d / d baseTime
    EXPECT_EQ(slopes[0], 0.0);             // capacity: not read
    EXPECT_EQ(at, 0);
    ASSERT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, 2, nullptr, &one, nullptr), 0);
    EXPECT_EQ(one, slopes[2]);
    double explained[5] = {};
    ASSERT_EQ(talvo_host_explain("KV_4armig", in.data(), 1, explained), 0);
    EXPECT_EQ(explained[0], 287.5);
    EXPECT_NEAR(explained[1], 882.4195940, 5e-8);
    const double lower = 0.0;
    double integral = 0, error = 0;
    int32_t status = -1;
    ASSERT_EQ(talvo_host_integrals("KV_4armig", in.data(), {&lower, 0}, 1, &integral, &error,
                                   &status), 0);
    EXPECT_STREQ(talvo_host_integral_status_label(status), "ok");
    EXPECT_GT(integral, 10.0 * 1000); // above baseTime times the volume
    EXPECT_LE(error, 1e-12 * integral);
}

TEST(HostApiCalculus, Refusals)
{
    const Row r;
    std::vector<TalvoHostColumn> in = Columns(r);
    double v = 0, s[6] = {};
    int32_t k = 0;
    const double lower = 0.0;
    EXPECT_EQ(talvo_host_derivatives("no such id", in.data(), 1, -1, &v, s, &k), -1);
    EXPECT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, 6, &v, s, &k), -1);
    EXPECT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, -2, &v, s, &k), -1);
    EXPECT_EQ(talvo_host_derivatives("KV_4armig", in.data(), -1, -1, &v, s, &k), -1);
    EXPECT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, -1, &v, nullptr, &k), -1);
    EXPECT_EQ(talvo_host_integrals("KV_4armig", in.data(), {nullptr, 0}, 1, &v, nullptr, &k), -1);
    EXPECT_EQ(talvo_host_integrals(nullptr, in.data(), {&lower, 0}, 1, &v, nullptr, &k), -1);
    EXPECT_EQ(talvo_host_explain("KV_4armig", in.data(), 1, nullptr), -1);
    in[3].data = nullptr;
    EXPECT_EQ(talvo_host_derivatives("KV_4armig", in.data(), 1, -1, &v, s, &k), -1);
    EXPECT_EQ(talvo_host_explain("KV_4armig", in.data(), 1, s), -1);
}

} // namespace calculus
// A refusal's parts as a refused fit hands them, worded with the caller's names: Python's
// keywords by the "*" rule, the page's own labels by name.
TEST(HostApi, WordRefusal)
{
    static const char field[] = "bounds\0t0=0:1\0baseTime\0\0" "0\0" "0\0\0{arg} is not fitted ({fit})";
    static const char cell[] = "\0" "1,5\0\0obs.csv\0" "3\0" "2\0\0{value} is not a number; say which with {decimal}";
    // sizeof counts the closing NUL: the reason's own.
    const std::string parts(field, sizeof field), file(cell, sizeof cell);
    const std::string keywords("*\0*=\0", 6), page("fit\0Fit column\0bounds\0Bounds\0", 30);
    struct Case {
        const std::string* parts;
        const std::string* names;
        const char* want;
    } cases[] = {
        {&parts, &keywords, "bounds='t0=0:1': baseTime is not fitted (fit=)"},
        {&parts, &page, "Bounds 't0=0:1': baseTime is not fitted (Fit column)"},
        {&file, &keywords, "'obs.csv' line 3, column 2: '1,5' is not a number; say which with decimal="},
    };
    for (const Case& c : cases) {
        char out[128];
        const int32_t n = talvo_host_word_refusal(c.parts->data(), static_cast<ptrdiff_t>(c.parts->size()),
                                                  c.names->data(), out, sizeof out);
        EXPECT_EQ(std::string(out), c.want);
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.want)));
    }
    char out[8] = "x";
    EXPECT_EQ(talvo_host_word_refusal(parts.data(), 20, keywords.data(), out, sizeof out), -1);
    EXPECT_EQ(talvo_host_word_refusal(nullptr, 0, keywords.data(), out, sizeof out), -1);
    EXPECT_STREQ(out, "x");
}
