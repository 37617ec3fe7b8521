// The fit's readable numbers (fit_digits.h): the standard error to two significant digits, the
// estimate and interval at the same decimal place. The expected texts are worked by hand from
// the decimal expansions.
#include "fit_digits.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(FitDigits, EachNumberToTheDigitsOfItsStandardError)
{
    EXPECT_EQ(talvo::Readable(0.01387048740430754, 0.01387048740430754), "0.014");
    EXPECT_EQ(talvo::Readable(0.7063127218101427, 0.01387048740430754), "0.706");
    EXPECT_EQ(talvo::Readable(0.6788453805199497, 0.01387048740430754), "0.679");
    EXPECT_EQ(talvo::Readable(8.94369534062675, 0.1816883742234647), "8.94");
    EXPECT_EQ(talvo::Readable(9.303487786111138, 0.1816883742234647), "9.30");
    EXPECT_EQ(talvo::Readable(0.0996, 0.0996), "0.10"); // two digits once rounded
    EXPECT_EQ(talvo::Readable(1234.5, 120.0), "1230");
    EXPECT_EQ(talvo::Readable(-0.0004, 0.01), "0.000");
    EXPECT_EQ(talvo::Readable(-2.55, 0.11), "-2.55");
    EXPECT_EQ(talvo::Readable(-2.555, 0.11), "-2.56");
    EXPECT_EQ(talvo::Readable(0.5, 3.0), "0.5");
    EXPECT_EQ(talvo::Readable(99.96, 3.0), "100.0");
    EXPECT_EQ(talvo::Readable(123.456, 0.0), "123.456");
    EXPECT_EQ(talvo::Readable(123.456, std::nan("")), "123.456");
    EXPECT_EQ(talvo::Readable(0.0, 0.25), "0.00");
    EXPECT_EQ(talvo::Readable(0.25, 1010.2), "0");     // below the place supported: zero
    EXPECT_EQ(talvo::Readable(-0.25, 1010.2), "0");
    EXPECT_EQ(talvo::Readable(2324021925100.0, 1010.2), "2324021925100");
    EXPECT_EQ(talvo::Readable(2324021925149.0, 1010.2), "2324021925100");
}

TEST(FitDigits, ThePlaceOfTheSecondSignificantDigit)
{
    EXPECT_EQ(talvo::SupportedPlace(0.01387), -3);
    EXPECT_EQ(talvo::SupportedPlace(0.0996), -2); // 0.10 after rounding
    EXPECT_EQ(talvo::SupportedPlace(120.0), 1);
    EXPECT_EQ(talvo::SupportedPlace(1.0), -1);
    EXPECT_EQ(talvo::SupportedPlace(0.0), INT_MIN);
    EXPECT_EQ(talvo::SupportedPlace(INFINITY), INT_MIN);
}

} // namespace
