/*
 * Finds which parameters the rows cannot tell apart, by scaling the Jacobian's columns to unit
 * length and reading the right singular vectors of its relatively tiny singular values.
 */
#include "fit_statistics.h"

#include <algorithm>
#include <cmath>

namespace talvo {

std::vector<std::vector<size_t>> UndeterminedCombinations(const Eigen::MatrixXd& jac, double& ratio)
{
    const Eigen::Index n = jac.cols();
    std::vector<std::vector<size_t>> combinations;
    ratio = 1.0;
    Eigen::MatrixXd scaled = jac;
    std::vector<Eigen::Index> live; // the columns that change some row
    for (Eigen::Index j = 0; j < n; ++j) {
        double sum = 0.0;
        for (Eigen::Index i = 0; i < jac.rows(); ++i)
            sum += jac(i, j) * jac(i, j);
        const double norm = std::sqrt(sum);
        // A column of zeros, or one whose squares overflow or give NaN, cannot be scaled; it is
        // reported alone and kept out of the decomposition.
        if (!(norm > 0.0) || !std::isfinite(norm)) {
            combinations.push_back({static_cast<size_t>(j)});
            ratio = 0.0;
            continue;
        }
        for (Eigen::Index i = 0; i < jac.rows(); ++i)
            scaled(i, j) = jac(i, j) / norm;
        live.push_back(j);
    }
    if (live.size() < 2)
        return combinations;
    Eigen::MatrixXd a(jac.rows(), static_cast<Eigen::Index>(live.size()));
    for (size_t c = 0; c < live.size(); ++c)
        a.col(static_cast<Eigen::Index>(c)) = scaled.col(live[c]);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinV);
    const Eigen::VectorXd& s = svd.singularValues(); // descending
    const Eigen::MatrixXd& v = svd.matrixV();
    for (Eigen::Index k = 1; k < s.size(); ++k) {
        // s[0] is at least 1, as the columns have unit length. Two equal columns give singular
        // values sqrt(2) and 0, so the ratio is about 0 and the vector weighs both alike, naming
        // both.
        const double r = s[k] / s[0];
        ratio = std::min(ratio, r);
        if (!(r < undeterminedRatio))
            continue;
        const double largest = v.col(k).cwiseAbs().maxCoeff();
        // j counts within the kept columns; live turns it back into the column of jac.
        std::vector<size_t> involved;
        for (Eigen::Index j = 0; j < v.rows(); ++j)
            if (std::fabs(v(j, k)) >= 0.1 * largest)
                involved.push_back(static_cast<size_t>(live[static_cast<size_t>(j)]));
        std::sort(involved.begin(), involved.end());
        combinations.push_back(involved);
    }
    return combinations;
}

} // namespace talvo
