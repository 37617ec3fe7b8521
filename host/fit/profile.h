// One end of a profile interval: a one-dimensional root search on a profiled sum of squares.
#ifndef TALVO_PROFILE_H
#define TALVO_PROFILE_H

#include <functional>

namespace talvo {

// The end, from `estimate` toward `bound`, of the values v around the estimate where
// excess(v) = S(v) - target < 0 (excess(estimate) < 0): the first trial at estimate + step
// (step signed toward the bound), the step doubled until excess >= 0 or the bound is reached,
// then the Illinois form of regula falsi on the bracket to a width of 2^-40 of its scale.
// The bound itself where the excess stays negative up to it; NaN where no end is found within
// 64 doublings or `excess` is not a number.
double ProfileEnd(const std::function<double(double)>& excess, double estimate, double step, double bound);

} // namespace talvo

#endif
