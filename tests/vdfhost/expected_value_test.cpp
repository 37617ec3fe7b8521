// The mix-ups --expect tries and how it ranks them, without a plug-in: what a host's conversion
// of a double into the integer position gives, which explanation comes first, and when every
// host value is the same refusal.
#include "expected_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace talvo {
namespace {

const talvo::ReadInput* Input(const char* name)
{
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (std::strcmp(r.name, name) == 0)
            return &r;
    ADD_FAILURE() << name;
    return nullptr;
}

const LabelledInput volume{Input("volume"), "volume", Describes::Junction};
const LabelledInput diameter{Input("integerValue"), "integerValue (diameter)", Describes::Junction};
const LabelledInput t0{Input("baseTime"), "baseTime (t0)", Describes::Model};
const LabelledInput J{Input("delayParameter"), "delayParameter (J)", Describes::Model};
const std::string swap = "volume and integerValue (diameter) swapped";

// The volume swapped into the diameter's position: rounded to the nearest (ties to the even
// whole number) and truncated toward zero; none beyond 32 bits.
TEST(MixUps, VolumeIntoTheInteger)
{
    struct Case {
        double volume;
        int rounded, truncated;
    } cases[] = {{1812.4, 1812, 1812}, {2094.6, 2095, 2094}, {35.7, 36, 35}, {36.5, 36, 36},
                 {37.5, 38, 37},       {-35.7, -36, -35},   {-36.5, -36, -36}, {20.0, 20, 20}};
    for (const Case& c : cases) {
        talvo::CalcInputs in;
        in.volume = c.volume;
        in.integerValue = 28;
        int found = 0;
        for (const MixUp& m : MixUps({volume, diameter}, in)) {
            if (m.slip != swap)
                continue;
            ++found;
            EXPECT_EQ(m.in.volume, 28.0);
            EXPECT_EQ(m.in.integerValue, m.into == IntoInteger::Rounded ? c.rounded : c.truncated)
                << c.volume;
            EXPECT_EQ(m.fraction, c.volume != std::floor(c.volume)) << c.volume;
            EXPECT_TRUE(m.usual);
        }
        EXPECT_EQ(found, 2) << c.volume;
    }
    talvo::CalcInputs huge;
    huge.volume = 3e9;
    for (const MixUp& m : MixUps({volume, diameter}, huge))
        EXPECT_NE(m.slip, swap);
}

std::vector<char> Gives(const std::vector<MixUp>& mixUps, IntoInteger notThis)
{
    std::vector<char> gives;
    for (const MixUp& m : mixUps)
        gives.push_back(m.into != notThis);
    return gives;
}

// Every mix-up gives the host's value (1e11 in every row): the volume swapped with the
// diameter first though tried after others, rounding and truncation one explanation.
TEST(MixUpTally, UsualSwapFirstOnATie)
{
    talvo::CalcInputs in;
    in.volume = 1812.4;
    in.integerValue = 28;
    const std::vector<MixUp> mixUps = MixUps({t0, J, volume, diameter}, in);
    ASSERT_NE(mixUps.front().slip, swap);
    MixUpTally tally;
    tally.Row(mixUps, Gives(mixUps, IntoInteger::Exact));
    const std::vector<MixUpExplanation> ranked = tally.Ranked();
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked[0].what, swap + ", volume rounded or truncated into integerValue (diameter)");
    for (size_t i = 1; i < ranked.size(); ++i)
        EXPECT_EQ(ranked[i].what.find(swap), std::string::npos) << ranked[i].what;
}

// A row that tells them apart makes two explanations, the one of more rows first; whole
// numbers alone give the slip without a conversion.
TEST(MixUpTally, RoundingAndTruncationApart)
{
    talvo::CalcInputs in;
    in.volume = 35.7;
    in.integerValue = 20;
    const std::vector<MixUp> mixUps = MixUps({volume, diameter}, in);
    MixUpTally tally;
    tally.Row(mixUps, Gives(mixUps, IntoInteger::Exact));
    tally.Row(mixUps, Gives(mixUps, IntoInteger::Rounded));
    std::vector<MixUpExplanation> ranked = tally.Ranked();
    ASSERT_GE(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].what, swap + ", volume truncated into integerValue (diameter)");
    EXPECT_EQ(ranked[0].rows, 2u);
    EXPECT_EQ(ranked[1].what, swap + ", volume rounded into integerValue (diameter)");
    EXPECT_EQ(ranked[1].rows, 1u);

    in.volume = 35.0;
    const std::vector<MixUp> whole = MixUps({volume, diameter}, in);
    MixUpTally plain;
    plain.Row(whole, Gives(whole, IntoInteger::Exact));
    ranked = plain.Ranked();
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked[0].what, swap);
}

// 1e11 however printed, or NaN, in every row; one other value, and nothing is said.
TEST(HostValues, EveryRowRefused)
{
    HostValues out;
    out.Add("1e+11", '.', 1e11);
    out.Add("100000000000,000", ',', 1e11);
    EXPECT_EQ(out.AllRefused(2).rfind("every host value is 1e11 (OutOfRangeImpedance): ", 0), 0u);
    out.Add("99999999999.99", '.', 99999999999.99);
    EXPECT_EQ(out.AllRefused(3), "");
    HostValues nan;
    nan.Add("nan", '.', std::nan(""));
    EXPECT_EQ(nan.AllRefused(1).rfind("every host value is NaN: ", 0), 0u);
    nan.Add("1e+11", '.', 1e11);
    EXPECT_EQ(nan.AllRefused(2), "");
}

} // namespace
} // namespace talvo
