// The frame's exponential against exp_cases.txt (hard cases, thresholds, special values, with
// their correctly rounded results), bit for bit, on every target.
#include "correctly_rounded_exp.h"
#include "same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string casesPath;

TEST(ExpCases, EveryRowBitForBit)
{
    std::FILE* f = std::fopen(casesPath.c_str(), "r");
    ASSERT_NE(f, nullptr) << "cannot open " << casesPath;
    char line[512];
    int row = 0, checked = 0;
    while (std::fgets(line, sizeof line, f)) {
        ++row;
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char* end;
        const double x = std::strtod(line, &end);
        char* end2;
        const double want = std::strtod(end, &end2);
        ASSERT_NE(end2, end) << casesPath << ":" << row << ": malformed row";
        const double got = CorrectlyRoundedExp(x);
        char text[160];
        std::snprintf(text, sizeof text, "%s:%d: exp(%a): wanted %a, got %a", casesPath.c_str(),
                      row, x, want, got);
        EXPECT_TRUE(SameBits(got, want)) << text;
        ++checked;
    }
    std::fclose(f);
    EXPECT_GT(checked, 400) << "the table lost rows";
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: exp_cases EXP_CASES_FILE\n");
        return 2;
    }
    casesPath = argv[1];
    return RUN_ALL_TESTS();
}
