// The fit's statistics at its estimate, apart from the solver: which combinations of the
// parameters the rows determine (identifiability.cpp), the covariance by rows or by cluster
// (covariance.cpp) and the bootstrap's percentile intervals (bootstrap.cpp). Each works on the
// weighted Jacobian of the rows used in the free parameters and their weighted residuals; every
// sum is a plain loop in row order, so the bits are the same on every target.
#ifndef TALVO_FIT_STATISTICS_H
#define TALVO_FIT_STATISTICS_H

#include <Eigen/Dense>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvo {

// The reciprocal condition below which a combination counts as not determined: the smallest
// singular value of the Jacobian with unit columns over its largest (1e-5: a reciprocal
// condition of 1e-10 of the scaled J^T W J).
constexpr double undeterminedRatio = 1e-5;

// The combinations of the columns of `jac` the rows do not determine: for each singular value
// of the column-scaled Jacobian below undeterminedRatio times the largest (a column of zeros
// always), the columns with a weight of at least 0.1 of the largest in its singular vector,
// ascending. `ratio` gets the smallest ratio.
std::vector<std::vector<size_t>> UndeterminedCombinations(const Eigen::MatrixXd& jac, double& ratio);

// The rows' cluster of each row (0 to clusters - 1, by first appearance) from their labels.
std::vector<size_t> ClusterIndices(const std::vector<std::string>& labels, size_t& clusters);

// A covariance as factor * D^-1 S D^-1, D the Jacobian's column lengths: a standard error is
// sqrt(factor * S_jj) / D_j and a correlation S_jk / sqrt(S_jj S_kk), from S's upper triangle.
struct ScaledCovariance {
    Eigen::MatrixXd s;
    Eigen::VectorXd d;
    double factor = 1.0;
};

// The plain covariance s2 (J^T J)^-1 of a Jacobian whose columns the rows determine: S the
// inverse of the column-scaled J^T J.
ScaledCovariance PlainCovariance(const Eigen::MatrixXd& jac, double s2);

// The cluster-robust covariance CR1: B (sum over clusters of u_g u_g^T) B, u_g the sum over the
// cluster's rows of J_i r_i and B = (J^T J)^-1, times G/(G-1) * (N-1)/(N-K) with N rows, G
// clusters and K = `parameters` (every fitted one, as the degrees of freedom count them).
ScaledCovariance ClusterCovariance(const Eigen::MatrixXd& jac, const std::vector<double>& residual,
                                   const std::vector<size_t>& cluster, size_t clusters, size_t parameters);

// A refit on the rows given by index (each as often as it is drawn): true with its estimates
// when it converged.
using Refit = std::function<bool(const std::vector<size_t>& rows, std::vector<double>& estimates)>;

struct BootstrapIntervals {
    std::vector<double> lo, hi; // per estimate: the 2.5% and 97.5% percentiles
    size_t converged = 0;       // the resamples whose refit converged (the percentiles' count)
};

// `resamples` resamples of the clusters (G drawn with replacement, each with all its rows),
// drawn by splitmix64 from `seed`, each refitted; the percentiles of the estimates of those that
// converged to finite values, interpolated linearly between order statistics (position q (m - 1)).
BootstrapIntervals Bootstrap(const std::vector<size_t>& cluster, size_t clusters, size_t resamples,
                             uint64_t seed, size_t estimates, const Refit& refit);

} // namespace talvo

#endif
