/*
 * Computes the covariance of fitted parameters from the Jacobian of the weighted residuals, by
 * rows or by clusters of rows. It is kept in parts: the covariance of j and k is factor * s(j, k)
 * / (d[j] * d[k]), with d the Jacobian's column norms. ClusterCovariance starts from
 * PlainCovariance's inverse and replaces s and factor, while d stays.
 */
#include "fit_statistics.h"

#include <cmath>
#include <map>

namespace talvo {

// Numbers the labels by first appearance, as emplace leaves a known label's index alone: "b", "a",
// "b" give 0, 1, 0 and 2 clusters.
std::vector<size_t> ClusterIndices(const std::vector<std::string>& labels, size_t& clusters)
{
    std::map<std::string, size_t> index;
    std::vector<size_t> out;
    for (const std::string& label : labels)
        out.push_back(index.emplace(label, index.size()).first->second);
    clusters = index.size();
    return out;
}

namespace {

// m^T m, each entry a plain sum over m's rows in their order: the same bits on every target.
Eigen::MatrixXd CrossProduct(const Eigen::MatrixXd& m)
{
    const Eigen::Index n = m.cols();
    Eigen::MatrixXd a(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index i = 0; i < m.rows(); ++i)
                sum += m(i, j) * m(i, k);
            a(j, k) = sum;
        }
    return a;
}

} // namespace

ScaledCovariance PlainCovariance(const Eigen::MatrixXd& jac, double s2)
{
    const Eigen::Index n = jac.cols();
    const Eigen::MatrixXd a = CrossProduct(jac);
    ScaledCovariance out;
    out.d.resize(n);
    // The column's Euclidean norm: (3, 4) gives 5. Dividing by the norms puts ones on the diagonal
    // of c, so parameters of very different size do not spoil the inversion. A column of zeros
    // would divide by 0, so the caller must rule it out first.
    for (Eigen::Index j = 0; j < n; ++j)
        out.d[j] = std::sqrt(a(j, j));
    Eigen::MatrixXd c(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k)
            c(j, k) = a(j, k) / (out.d[j] * out.d[k]);
    out.s = Eigen::LDLT<Eigen::MatrixXd>(c).solve(Eigen::MatrixXd::Identity(n, n));
    out.factor = s2;
    return out;
}

namespace {

// B M B, each sum a plain loop.
Eigen::MatrixXd Sandwich(const Eigen::MatrixXd& b, const Eigen::MatrixXd& m)
{
    const Eigen::Index n = b.rows();
    Eigen::MatrixXd bm(n, n), out(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index l = 0; l < n; ++l)
                sum += b(j, l) * m(l, k);
            bm(j, k) = sum;
        }
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index l = 0; l < n; ++l)
                sum += bm(j, l) * b(l, k);
            out(j, k) = sum;
        }
    for (Eigen::Index j = 0; j < n; ++j) // symmetric from the upper triangle
        for (Eigen::Index k = 0; k < j; ++k)
            out(j, k) = out(k, j);
    return out;
}

} // namespace

// `residual` must carry the same weights and loss scaling as `jac`, row for row. At least two
// clusters and more rows than `parameters` are needed, or the factor divides by 0.
ScaledCovariance ClusterCovariance(const Eigen::MatrixXd& jac, const std::vector<double>& residual,
                                   const std::vector<size_t>& cluster, size_t clusters, size_t parameters)
{
    ScaledCovariance out = PlainCovariance(jac, 1.0);
    const Eigen::Index n = jac.cols();
    // The cluster sums of the scaled Jacobian's rows times their residuals.
    Eigen::MatrixXd u = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(clusters), n);
    for (Eigen::Index i = 0; i < jac.rows(); ++i)
        for (Eigen::Index j = 0; j < n; ++j)
            u(static_cast<Eigen::Index>(cluster[static_cast<size_t>(i)]), j) +=
                (jac(i, j) / out.d[j]) * residual[static_cast<size_t>(i)];
    // Residuals are summed within a cluster before squaring, so rows that err together count as
    // such: terms 2 and 3 give 25, not 4 + 9 = 13.
    const Eigen::MatrixXd meat = CrossProduct(u);
    Eigen::MatrixXd bread = out.s;
    for (Eigen::Index j = 0; j < n; ++j) // symmetric from the upper triangle
        for (Eigen::Index k = 0; k < j; ++k)
            bread(j, k) = bread(k, j);
    out.s = Sandwich(bread, meat);
    const double g = static_cast<double>(clusters), rows = static_cast<double>(jac.rows());
    // Correction for few clusters and rows: 10 clusters, 100 rows and 3 parameters give 10/9 *
    // 99/97, about 1.134. `parameters` may exceed the Jacobian's columns, as Fit also counts held
    // and integer ones.
    out.factor = (g / (g - 1.0)) * ((rows - 1.0) / (rows - static_cast<double>(parameters)));
    return out;
}

} // namespace talvo
