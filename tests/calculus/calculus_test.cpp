// The host library's calculus (host/calculus/calculus.h) against the plug-in files themselves:
// every value it starts from is Calc's, bit for bit, on every target (Windows under Wine); the
// values on the way are the worked examples' of the bodies' comments; the integral's statuses.
// The derivatives and integrals are checked against an independent high-precision evaluation
// in tests/python/test_calculus.py.
//
//     calculus_test PROJECT=FILE...             the checks
//     calculus_test --digest                    prints a SHA-256 per plug-in of the bits of
//                                               the derivatives, integrals and explanations on
//                                               a fixed grid, to compare between targets
#include "calculus.h"
#include "plugin.h"
#include "plugin_list.h"
#include "sha256.h"
#include "splitmix64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> files; // project -> plug-in file

const talvo::PluginFact& Row(const std::string& project)
{
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (project == f.project)
            return f;
    throw std::runtime_error("no row " + project);
}

std::unique_ptr<talvo::Plugin> Load(const std::string& project)
{
    std::string error;
    auto p = talvo::Plugin::Load(files.at(project), error);
    if (!p)
        throw std::runtime_error(error);
    return p;
}

uint64_t Bits(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A grid of inputs over each plug-in's domain and past it: volumes from below 0 to past every
// switch point, each diameter, divisors and capacities at and beyond their bounds, NaN.
std::vector<talvo::CalcInputs> Grid()
{
    std::vector<talvo::CalcInputs> grid;
    const double volumes[] = {-50.0, 0.0, 1.0, 287.5, 320.0, 500.0, 600.0, 610.5400621571054,
                              700.0, 1000.0, 2500.0, 5008.695652173913, 5008.695652173914,
                              6000.0, 25000.0, 36000.0, NAN};
    const int32_t integers[] = {12, 13, 20, 22, 23, 30, 40, 41, 1000, 0, -5};
    const double divisors[] = {1.0, 0.75, 0.0, -1.0};
    const double capacities[] = {1000.0, 1500.0, 0.0};
    for (double v : volumes)
        for (int32_t n : integers)
            for (double d : divisors)
                for (double c : capacities) {
                    talvo::CalcInputs in;
                    in.volume = v, in.integerValue = n, in.volumeDivisor = d, in.capacity = c;
                    in.periodLength = 0.25, in.delayParameter = 0.5, in.baseTime = 10.0;
                    grid.push_back(in);
                }
    return grid;
}

TEST(Calculus, ValuesAreCalcsBits)
{
    for (const talvo::PluginFact& f : talvo::pluginList) {
        const auto plugin = Load(f.project);
        for (const talvo::CalcInputs& in : Grid()) {
            const uint64_t calc = Bits(plugin->calc(in));
            talvo::Derivatives d;
            ASSERT_TRUE(talvo::Differentiate(f, in, d));
            talvo::Explanation e;
            ASSERT_TRUE(talvo::Explain(f, in, e));
            ASSERT_EQ(Bits(d.value), calc) << f.project << " volume " << in.volume;
            ASSERT_EQ(Bits(e.result), calc) << f.project << " volume " << in.volume;
            // One tangent carried alone gives the bits it has among all six.
            for (int k = 0; k < talvo::slopeCount; ++k) {
                talvo::Derivative one;
                ASSERT_TRUE(talvo::Differentiate(f, in, k, one));
                ASSERT_EQ(Bits(one.value), calc);
                ASSERT_EQ(Bits(one.slope), Bits(d.slope[k])) << f.project << " slope " << k;
                ASSERT_EQ(one.atSwitchPoint, d.atSwitchPoint);
            }
        }
    }
}

// Densely over each plug-in's volume range, with random model parameters: a body whose
// exponential or grouping drifted from Calc's by one ulp on a few arguments in ten thousand
// (the C library's exp in place of the frame's) differs here.
TEST(Calculus, ValuesAreCalcsBitsDensely)
{
    uint64_t state = 20270104;
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(talvo::SplitMix64(state) >> 11) * 0x1p-53;
    };
    for (const talvo::PluginFact& f : talvo::pluginList) {
        const auto plugin = Load(f.project);
        for (int i = 0; i < 200000; ++i) {
            talvo::CalcInputs in;
            in.volume = uniform(f.volumeFrom, f.volumeTo);
            in.integerValue = static_cast<int32_t>(uniform(13, 41));
            in.capacity = uniform(300, 3000), in.volumeDivisor = uniform(0.5, 2);
            in.periodLength = uniform(0.1, 1), in.delayParameter = uniform(0.1, 2);
            in.baseTime = uniform(0, 40);
            talvo::Derivative d;
            ASSERT_TRUE(talvo::Differentiate(f, in, 2, d));
            ASSERT_EQ(Bits(d.value), Bits(plugin->calc(in))) << f.project << " volume " << in.volume;
        }
    }
}

// The worked examples of the bodies' comments.
TEST(Calculus, ExplainGivesTheWorkedValues)
{
    talvo::CalcInputs in;
    in.volume = 1000.0, in.integerValue = 20, in.volumeDivisor = 1.0;
    in.periodLength = 0.25, in.delayParameter = 0.5, in.baseTime = 10.0;
    talvo::Explanation e;
    ASSERT_TRUE(talvo::Explain(Row("Kreisverkehr_4armig"), in, e));
    EXPECT_EQ(talvo::ExplainedValue(e, "conflictingFlow"), 287.5);
    EXPECT_NEAR(talvo::ExplainedValue(e, "entryCapacity"), 882.4195940, 5e-8);
    EXPECT_NEAR(talvo::ExplainedValue(e, "saturation"), 1000.0 / (4 * 882.419593991026), 1e-15);
    EXPECT_NEAR(talvo::ExplainedValue(e, "delay") + 10.0, 10.80435959, 5e-9);

    in.volume = 500.0, in.capacity = 1000.0, in.integerValue = 1000;
    ASSERT_TRUE(talvo::Explain(Row("Akcelik_ZWert3_UserVDF"), in, e));
    EXPECT_EQ(talvo::ExplainedValue(e, "saturation"), 0.5);
    EXPECT_NEAR(e.result, 11.78582589, 5e-9);

    in.volume = 1200.0, in.volumeDivisor = 2.0; // x 600: the lower piece, at its end
    ASSERT_TRUE(talvo::Explain(Row("RvL_3armig"), in, e));
    EXPECT_EQ(talvo::ExplainedValue(e, "scaledVolume"), 600.0);
    EXPECT_EQ(talvo::ExplainedValue(e, "piece"), 1.0);
    in.volume = 700.0, in.volumeDivisor = 1.0;
    ASSERT_TRUE(talvo::Explain(Row("RvL_4armig"), in, e));
    EXPECT_EQ(talvo::ExplainedValue(e, "piece"), 3.0);
    EXPECT_EQ(e.result, 14.278000000000006);

    // Out of range before the capacity: no saturation, no delay.
    in.integerValue = 41;
    ASSERT_TRUE(talvo::Explain(Row("Kreisverkehr_4armig"), in, e));
    EXPECT_TRUE(std::isnan(talvo::ExplainedValue(e, "saturation")));
    const std::vector<const char*> names = talvo::ExplainedNames(Row("Kreisverkehr_4armig"));
    const std::vector<std::string> expected = {"conflictingFlow", "entryCapacity", "saturation",
                                               "delayRoot", "delay"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expected);
}

TEST(Calculus, IntegralStatuses)
{
    talvo::CalcInputs in;
    in.integerValue = 20, in.volumeDivisor = 1.0, in.periodLength = 0.25;
    in.delayParameter = 0.5, in.baseTime = 10.0;
    const talvo::PluginFact& kv4 = Row("Kreisverkehr_4armig");
    in.volume = 6000.0; // past the entry capacity's zero at 5008.7
    EXPECT_EQ(talvo::Integrate(kv4, in, 0.0).status, talvo::IntegralStatus::OutOfRange);
    in.volume = 5000.0, in.periodLength = NAN;
    EXPECT_EQ(talvo::Integrate(kv4, in, 0.0).status, talvo::IntegralStatus::Nan);
    in.periodLength = 0.25;
    const talvo::Integral up = talvo::Integrate(kv4, in, 1000.0);
    in.volume = 1000.0;
    const talvo::Integral down = talvo::Integrate(kv4, in, 5000.0);
    EXPECT_EQ(up.status, talvo::IntegralStatus::Ok);
    EXPECT_EQ(down.value, -up.value);
    EXPECT_EQ(talvo::Integrate(kv4, in, 1000.0).value, 0.0);
    // Just below the zero the delay grows as 1 / (zero - volume): no tolerance is reached.
    in.volume = 5008.695652173913;
    EXPECT_EQ(talvo::Integrate(kv4, in, 0.0).status, talvo::IntegralStatus::NotConverged);
}

// The bits of everything the calculus gives on the grid, one digest per plug-in.
void PrintDigests()
{
    for (const talvo::PluginFact& f : talvo::pluginList) {
        std::string bytes;
        auto add = [&](double x) { bytes.append(reinterpret_cast<const char*>(&x), sizeof x); };
        for (const talvo::CalcInputs& in : Grid()) {
            talvo::Derivatives d;
            talvo::Differentiate(f, in, d);
            for (double s : d.slope)
                add(s);
            if (in.volume <= 25000.0 && in.volumeDivisor == 1.0) {
                const talvo::Integral r = talvo::Integrate(f, in, 0.0);
                add(r.value), add(r.error), add(static_cast<double>(r.status));
            }
            talvo::Explanation e;
            talvo::Explain(f, in, e);
            for (size_t k = 0; k < e.count; ++k)
                add(e.values[k]);
        }
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        std::printf("digest %s %s\n", f.project, talvo::Sha256Hex(data, bytes.size()).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--digest") == 0) {
        PrintDigests();
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "calculus_test: '%s' is not PROJECT=FILE\n", a.c_str());
            return 2;
        }
        files[a.substr(0, eq)] = a.substr(eq + 1);
    }
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (!files.count(f.project)) {
            std::fprintf(stderr, "calculus_test: no file given for %s\n", f.project);
            return 2;
        }
    return RUN_ALL_TESTS();
}
