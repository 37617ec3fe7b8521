#include "fit_statistics.h"

#include <cmath>
#include <map>

namespace talvo {

std::vector<size_t> ClusterIndices(const std::vector<std::string>& labels, size_t& clusters)
{
    std::map<std::string, size_t> index;
    std::vector<size_t> out;
    for (const std::string& label : labels)
        out.push_back(index.emplace(label, index.size()).first->second);
    clusters = index.size();
    return out;
}

Eigen::MatrixXd Bread(const Eigen::MatrixXd& jac)
{
    const Eigen::Index n = jac.cols();
    Eigen::MatrixXd a(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index i = 0; i < jac.rows(); ++i)
                sum += jac(i, j) * jac(i, k);
            a(j, k) = sum;
        }
    Eigen::VectorXd d(n);
    for (Eigen::Index j = 0; j < n; ++j)
        d[j] = std::sqrt(a(j, j));
    Eigen::MatrixXd c(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k)
            c(j, k) = a(j, k) / (d[j] * d[k]);
    const Eigen::MatrixXd inverse = Eigen::LDLT<Eigen::MatrixXd>(c).solve(Eigen::MatrixXd::Identity(n, n));
    Eigen::MatrixXd b(n, n);
    for (Eigen::Index j = 0; j < n; ++j) // from the upper triangle, so that it is symmetric
        for (Eigen::Index k = 0; k < n; ++k)
            b(j, k) = inverse(std::min(j, k), std::max(j, k)) / (d[j] * d[k]);
    return b;
}

Eigen::MatrixXd PlainCovariance(const Eigen::MatrixXd& jac, double s2)
{
    return s2 * Bread(jac);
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

Eigen::MatrixXd ClusterCovariance(const Eigen::MatrixXd& jac, const std::vector<double>& residual,
                                  const std::vector<size_t>& cluster, size_t clusters, size_t parameters)
{
    const Eigen::Index n = jac.cols();
    Eigen::MatrixXd u = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(clusters), n);
    for (Eigen::Index i = 0; i < jac.rows(); ++i)
        for (Eigen::Index j = 0; j < n; ++j)
            u(static_cast<Eigen::Index>(cluster[static_cast<size_t>(i)]), j) +=
                jac(i, j) * residual[static_cast<size_t>(i)];
    Eigen::MatrixXd meat(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index g = 0; g < u.rows(); ++g)
                sum += u(g, j) * u(g, k);
            meat(j, k) = sum;
        }
    const double g = static_cast<double>(clusters), rows = static_cast<double>(jac.rows());
    const double correction = (g / (g - 1.0)) * ((rows - 1.0) / (rows - static_cast<double>(parameters)));
    return correction * Sandwich(Bread(jac), meat);
}

} // namespace talvo
