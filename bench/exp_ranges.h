/*
** The argument ranges the exponential is timed and profiled on (talvo_bench's exp/<range>/...,
** exp_profile, libc_exp_values, exp_tight_loop), by name, and a sequence of arguments uniform
** in one of them.
*/
#ifndef TALVO_BENCH_EXP_RANGES_H
#define TALVO_BENCH_EXP_RANGES_H

#include "splitmix64.h"

#include <cstdint>
#include <cstring>

namespace bench {

struct ExpRange {
    const char* name;
    double lo, hi;
};

constexpr ExpRange expRanges[] = {
    /* the roundabouts pass -1 .. 0, the RvL curves 0 .. 12 in their regions */
    {"plug-in range", -2.0, 12.0},
    /* every argument whose result is finite and not zero */
    {"whole range", -745.0, 709.0},
    /* results below 2^-1022, from 2^-1075 up */
    {"subnormal results", -745.0, -709.0},
    /* the range of exp_tight_loop, the plain summing loop that cross-checks the figures */
    {"tight loop", -50.0, 50.0},
};

/* The range named `name`, or null. */
inline const ExpRange* FindExpRange(const char* name)
{
    for (const ExpRange& r : expRanges)
        if (!std::strcmp(r.name, name))
            return &r;
    return nullptr;
}

/* The next argument, uniform in [lo, hi), of Steele, Lea and Flood's SplitMix64 sequence from
** `state`: the same on every target. */
inline double NextExpArgument(const ExpRange& r, uint64_t& state)
{
    const double u = static_cast<double>(talvo::SplitMix64(state) >> 11) * 0x1p-53;
    return r.lo + (r.hi - r.lo) * u;
}

} // namespace bench

#endif
