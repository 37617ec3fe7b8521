#include "fit_statistics.h"

#include "splitmix64.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

// A number in [0, count) from the stream, without the bias of a plain remainder: draws that
// fall in the last, incomplete run of `count` are drawn again.
size_t Below(uint64_t& state, size_t count)
{
    const uint64_t n = count, limit = UINT64_MAX - UINT64_MAX % n;
    for (;;)
        if (const uint64_t x = SplitMix64(state); x < limit)
            return static_cast<size_t>(x % n);
}

// The q-th percentile of sorted values at position q (m - 1), interpolated linearly.
double Percentile(const std::vector<double>& sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(at);
    if (below + 1 >= sorted.size())
        return sorted.back();
    const double t = at - static_cast<double>(below);
    return sorted[below] + t * (sorted[below + 1] - sorted[below]);
}

} // namespace

BootstrapIntervals Bootstrap(const std::vector<size_t>& cluster, size_t clusters, size_t resamples,
                             uint64_t seed, size_t estimates, const Refit& refit)
{
    std::vector<std::vector<size_t>> members(clusters);
    for (size_t i = 0; i < cluster.size(); ++i)
        members[cluster[i]].push_back(i);
    std::vector<std::vector<double>> draws(estimates);
    uint64_t state = seed;
    BootstrapIntervals out;
    for (size_t b = 0; b < resamples; ++b) {
        std::vector<size_t> rows;
        for (size_t g = 0; g < clusters; ++g) {
            const std::vector<size_t>& drawn = members[Below(state, clusters)];
            rows.insert(rows.end(), drawn.begin(), drawn.end());
        }
        std::vector<double> values;
        if (!refit(rows, values) ||
            !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
            continue; // a refit that did not converge, or not to numbers, is not counted
        ++out.converged;
        for (size_t k = 0; k < estimates; ++k)
            draws[k].push_back(values[k]);
    }
    for (std::vector<double>& d : draws) {
        std::sort(d.begin(), d.end());
        out.lo.push_back(d.empty() ? 0.0 : Percentile(d, 0.025));
        out.hi.push_back(d.empty() ? 0.0 : Percentile(d, 0.975));
    }
    return out;
}

} // namespace talvo
