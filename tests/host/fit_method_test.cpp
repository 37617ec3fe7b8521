// The robust losses' pseudo-residuals and slopes (fit_method.h) against scipy's definitions of
// rho, written out here with the C library's log1p: g(r)^2 = f^2 rho((r / f)^2), and g'(r) by a
// central difference of g; the fit's own ln(1 + z) against log1p.
#include "fit_method.h"
#include "refusal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Rho(talvo::FitLoss loss, double z)
{
    switch (loss) {
    case talvo::FitLoss::soft_l1: // 2 (sqrt(1 + z) - 1), without its cancellation at small z
        return 2.0 * z / (std::sqrt(1.0 + z) + 1.0);
    case talvo::FitLoss::huber: return z <= 1.0 ? z : 2.0 * std::sqrt(z) - 1.0;
    case talvo::FitLoss::cauchy: return std::log1p(z);
    case talvo::FitLoss::linear: break;
    }
    return z;
}

TEST(FitMethod, PseudoResidualsSquareToTheLoss)
{
    for (talvo::FitLoss loss : {talvo::FitLoss::linear, talvo::FitLoss::soft_l1, talvo::FitLoss::huber,
                                talvo::FitLoss::cauchy})
        for (double f : {0.5, 1.0, 3.0})
            for (double r : {-40.0, -2.0, -0.3, 1e-9, 0.7, 1.0, 2.9999, 3.0001, 25.0}) {
                const talvo::FitMethod m{loss, f, talvo::FitIntervals::wald};
                const double u = r / f, want = f * f * Rho(loss, u * u);
                const double g = talvo::LossResidual(m, r);
                EXPECT_NEAR(g * g, want, 1e-13 * std::max(want, 1e-300)) << talvo::FitLossCode(loss) << " r " << r;
                EXPECT_EQ(std::signbit(g), std::signbit(r));
                const double h = 1e-6 * std::max(std::fabs(r), 1e-3);
                const double slope = (talvo::LossResidual(m, r + h) - talvo::LossResidual(m, r - h)) / (2 * h);
                if (std::fabs(std::fabs(u) - 1.0) > 1e-3) // away from huber's join
                    EXPECT_NEAR(talvo::LossSlope(m, r), slope, 1e-6 * std::fabs(slope) + 1e-9)
                        << talvo::FitLossCode(loss) << " r " << r;
            }
}

TEST(FitMethod, LogOnePlusWithinTwoUnitsInTheLastPlace)
{
    for (double z : {0.0, 1e-300, 1e-17, 1e-10, 3e-5, 0.01, 0.4142, 0.5, 1.0, 2.0, 7.389, 1e3, 1e10, 1e300})
        EXPECT_NEAR(talvo::LogOnePlus(z), std::log1p(z), 2.5 * std::ldexp(1.0, std::ilogb(std::log1p(z)) - 52) + 0.0)
            << z;
    EXPECT_EQ(talvo::LogOnePlus(INFINITY), INFINITY);
}

TEST(FitMethod, CodesAndRefusals)
{
    EXPECT_EQ(talvo::FitLossOf("cauchy"), talvo::FitLoss::cauchy);
    EXPECT_EQ(talvo::FitIntervalsOf("profile"), talvo::FitIntervals::profile);
    EXPECT_THROW(talvo::FitLossOf("Cauchy"), talvo::Refusal);
    EXPECT_THROW(talvo::FitIntervalsOf(""), talvo::Refusal);
    for (double bad : {0.0, -1.0, double(INFINITY), double(NAN)})
        EXPECT_THROW(talvo::FitScaleOf(bad, ""), talvo::Refusal);
    EXPECT_EQ(talvo::FitScaleOf(2.5, ""), 2.5);
}

} // namespace
