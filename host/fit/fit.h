// Calibration: the model parameters that reproduce observed impedances. Weighted nonlinear least
// squares of the observations against the plug-in's own Calc, over rows that may span many
// junctions; the fitted parameters are shared by every row.
//
// Solver: Eigen's Levenberg-Marquardt (unsupported/Eigen/LevenbergMarquardt, the MINPACK lmder
// algorithm with a column-pivoting QR), on the continuous parameters. It is header-only, builds
// for MinGW and WebAssembly, and is compiled without vectorisation (EIGEN_DONT_VECTORIZE), so
// every sum it forms runs in the order its source writes on every target. The Jacobian is the
// body's own derivatives (calculus.h: forward-mode duals of the body Calc runs, one evaluation
// of each row for all columns); at a switch point, a step or bend of the list, the one-sided
// slope of the piece the value belongs to; 0 where the row is out of range. A plug-in whose
// body the library does not carry (or whose file computes otherwise than that body) takes
// central differences of Calc, step h = 2^-17 * max(|p|, 1) (near eps^(1/3)), taken as the
// exact difference (p + h) - p. An integer argument has no derivative and is never in the
// Jacobian (below). Bounds hold by an active set: an unbounded fit whose estimate leaves
// [lo, hi] has that parameter held at the bound it crossed and the others fitted again.
// An integer argument is searched value by value over its bounded range, the continuous
// parameters fitted at each; the smallest sum of squares wins, the lowest value among ties.
//
// The rows are screened at the start, then again at each estimate until the rows used agree.
//
// The result: covariance s^2 (J^T W J)^-1 with s^2 = sum w r^2 / (n - p), Student's t with
// n - p degrees of freedom for the 95% intervals; with clusters the CR1 sandwich and t with
// G - 1; with a bootstrap the percentile intervals of refits of resampled clusters (of rows);
// by the profile (FitMethod::intervals) the F test's; RMSE = sqrt(sum w r^2 / sum w), R^2
// against the weighted mean, the correlations, and findings in words: what the rows do not
// determine (from the singular values of the Jacobian, and integer values whose sums of squares
// tie), an overflow, rows at a switch point (fit_statistics.h). Every sum is a plain loop in row
// order; the only functions beyond + - * / are sqrt, the exact fabs, floor, ceil and frexp
// (the robust losses', fit_method.h), and Calc itself, so the bits are the same on every build.
#ifndef TALVO_FIT_H
#define TALVO_FIT_H

#include "fit_method.h"
#include "numbers.h"
#include "refusal.h"
#include "plugin_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// One fitted argument with its bounds (-inf / +inf where none).
struct FitParameter {
    const talvo::ReadInput* input = nullptr; // Calc's argument
    std::string alias;                       // the plug-in's own name: J, t0, diameter
    double lo = 0.0, hi = 0.0;
    double start = 0.0; // the starting value of a continuous one (default or --set)
    bool isInteger() const { return input->isInteger; }
};

// One row of observations: its junction's inputs, the observed impedance and its weight.
struct Observation {
    talvo::CalcInputs in;
    double observed = 0.0, weight = 1.0;
    size_t line = 0;     // in the file, for messages
    std::string cluster; // the row's cluster (its junction), as the cluster column has it
};

// The model: a plug-in's Calc and its list facts (null when the list does not hold it).
struct FitModel {
    double (*calc)(const talvo::CalcInputs& in, const void* context) = nullptr;
    const void* context = nullptr;
    const talvo::PluginFact* fact = nullptr;
    bool readsBaseTime = false;
};

// Bounds on the work: no fit runs unbounded.
struct FitLimits {
    int maxEvaluations = 200;           // evaluations of all rows per Levenberg-Marquardt run
    size_t maxIntegerValues = 1000;     // values of an integer argument searched
    double maxRowFits = 2e7;            // integer values times rows used
    size_t maxResamples = 100000;       // the bootstrap's
};

// How the intervals are formed: by rows (the plain covariance), by cluster (the rows' `cluster`
// labels; CR1, with Student's t of G - 1 degrees of freedom), and optionally by a bootstrap of
// `bootstrap` resamples of the clusters (of the rows without clustering) drawn from `seed`.
struct FitInference {
    bool clustered = false;
    size_t bootstrap = 0;
    uint64_t seed = 0;
};

struct ParameterEstimate {
    double estimate = 0.0, standardError = 0.0, lo = 0.0, hi = 0.0; // NaN where not defined
    bool atBound = false;
};

// How the fit ended, first match wins: the solver stopped at its limit (failed), a parameter or
// a combination of them is not determined by the rows (no standard error), a parameter is held
// at a bound, or it converged with every parameter inside its bounds.
enum class FitStatus { converged, atBound, notDetermined, failed };
const char* FitStatusCode(FitStatus s); // "converged", "at_bound", "not_determined", "failed"

struct FitResult {
    std::vector<ParameterEstimate> parameters;   // in the order asked
    std::vector<std::vector<double>> correlation; // NaN where not defined
    double rmse = 0.0, r2 = 0.0, sse = 0.0;
    size_t rows = 0, used = 0;
    std::vector<std::string> leftOut; // per row: empty when used, else why it was left out
    std::vector<double> fitted;       // per row: Calc at the estimate
    std::vector<talvo::ResultStatus> status;
    std::vector<std::string> reason;  // per row: why the result at the estimate is not ok
    std::vector<std::string> findings;
    int evaluations = 0; // of all rows, summed over every run
    size_t dof = 0;      // rows used minus parameters fitted: the t quantile's and s^2's
    FitStatus fitStatus = FitStatus::converged;
    FitMethod method;             // the loss and the intervals it used
    size_t clusters = 0;          // with FitInference::clustered: the clusters of the rows used
    bool bootstrapped = false;    // lo and hi are the bootstrap's percentile interval
    size_t resamples = 0;         // the bootstrap's resamples whose refit converged
};

// The Student t quantile for 0.975 with `dof` degrees of freedom (dof >= 1): a table for 1 to 30
// (relative error about 1e-15), above that the Cornish-Fisher expansion to 1/dof^4 (relative
// error below 1.3e-8 at 31, falling as dof^-5).
double StudentT975(size_t dof);

// A fit refused: fewer usable rows than parameters, no usable row (at the line of the first
// row), an integer argument without a bounded range or beyond the limits (line 0).
struct FitRefusal : Refusal {
    size_t line;
    FitRefusal(size_t at, const std::string& why) : Refusal(Refusal::Naming(why)), line(at) {}
};

// The fit's RMSE of `count` results against their observations: sqrt(sum w r^2 / sum w), r =
// fitted - observed, w the weight (every weight 1 where `weights` is null), summed in row order
// as the fit sums; NaN for no rows.
double Rmse(size_t count, const double* fitted, const double* observed, const double* weights);

// Fits `parameters` to `rows` by `method` (fit_method.h: the loss, the intervals) with the
// intervals `inference` asks (clusters, bootstrap); throws FitRefusal.
FitResult Fit(const FitModel& model, const std::vector<Observation>& rows,
              const std::vector<FitParameter>& parameters, const FitLimits& limits = {},
              const FitMethod& method = {}, const FitInference& inference = {});

} // namespace talvo

#endif
