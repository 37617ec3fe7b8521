// How a fit weighs its residuals and forms its intervals, beside the plain least squares.
//
// Loss: the robust losses of a least-squares fit, rho(z) with z = (r / f)^2 for the weighted
// residual r and the scale f; the fit minimises 0.5 f^2 sum rho(z):
//   linear   rho = z
//   soft_l1  rho = 2 (sqrt(1 + z) - 1)
//   huber    rho = z for z <= 1, else 2 sqrt(z) - 1
//   cauchy   rho = ln(1 + z)
// It is solved as least squares of the pseudo-residuals g(r) = sign(r) f sqrt(rho(z)), whose
// squares sum to f^2 sum rho exactly, with the Jacobian's rows scaled by g'(r) (chain rule), so
// the solver and its convergence stay those of the plain fit. `linear` leaves every number as
// it was.
//
// Intervals: Wald's (estimate +- t(dof, 0.975) SE), or the profile's by the F test: the ends
// where the sum of squares with that parameter held and the others refitted reaches
// S_min (1 + F(1, dof, 0.95) / dof), F(1, d, 0.95) = t(d, 0.975)^2.
#ifndef TALVO_FIT_METHOD_H
#define TALVO_FIT_METHOD_H

#include <string>

namespace talvo {

enum class FitLoss { linear, soft_l1, huber, cauchy };
enum class FitIntervals { wald, profile };

struct FitMethod {
    FitLoss loss = FitLoss::linear;
    double fScale = 1.0; // f above: > 0 and finite
    FitIntervals intervals = FitIntervals::wald;
};

const char* FitLossCode(FitLoss loss);           // "linear", "soft_l1", "huber", "cauchy"
const char* FitIntervalsCode(FitIntervals kind); // "wald", "profile"

// The loss or the intervals of their code; throw Refusal naming the field "loss", "intervals".
FitLoss FitLossOf(const std::string& code);
FitIntervals FitIntervalsOf(const std::string& code);
// The scale, checked; throws Refusal naming "f_scale".
double FitScaleOf(double f, const std::string& given);

// g(r) and g'(r) above (g(r) = r, g'(r) = 1 for linear; g'(0) = 1 for every loss).
double LossResidual(const FitMethod& m, double r);
double LossSlope(const FitMethod& m, double r);

// ln(1 + z) for z >= 0, by + - * / and the exact frexp alone: the same bits on every target.
double LogOnePlus(double z);

} // namespace talvo

#endif
