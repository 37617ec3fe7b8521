/*
** The timed loop shared by every Calc benchmark: one call a turn, walking a region's inputs in
** a fixed cycle. The same template runs the plug-in's exported Calc through the loader's pointer,
** the inlined body and the empty call floor, so the three differ only in what is called.
**
** DoNotOptimize on each result (with its memory clobber) makes every call happen and every input
** be read afresh. Unchained, the calls do not depend on each other, as in a host that walks
** independent nodes, and the processor may overlap consecutive calls; chained, each call's volume
** takes the previous result's bits under a mask the compiler cannot see is zero, so each call
** waits for the last and the figure is the latency of one call.
*/
#ifndef TALVO_BENCH_CALC_LOOP_H
#define TALVO_BENCH_CALC_LOOP_H

#include "bits.h"
#include "plugin.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

/* One input region of one plug-in: a power-of-two number of input sets. */
struct Region {
    const char* name;
    std::vector<talvo::CalcInputs> inputs;
};

/* Calc's nineteen positions, the unread ones zero: what a host passes. */
template <class F>
inline double Invoke(F&& calc, const talvo::CalcInputs& in)
{
    return calc(0, 0, 0, 0, 0.0, in.capacity, 0.0, in.baseTime, 0.0, in.volume, 0, 0, 0, 0.0,
                in.integerValue, 0, in.periodLength, in.delayParameter, in.volumeDivisor);
}

template <bool chained = false, class F>
inline void CalcLoop(benchmark::State& state, F&& calc, const Region& region)
{
    const talvo::CalcInputs* in = region.inputs.data();
    const size_t mask = region.inputs.size() - 1;
    uint64_t zero = 0;
    benchmark::DoNotOptimize(zero);
    double r = 0.0;
    size_t i = 0;
    for (auto _ : state) {
        if (chained) {
            talvo::CalcInputs c = in[i];
            c.volume = talvo::DoubleOf(talvo::BitsOf(c.volume) | (talvo::BitsOf(r) & zero));
            r = Invoke(calc, c);
        } else {
            r = Invoke(calc, in[i]);
        }
        benchmark::DoNotOptimize(r);
        i = (i + 1) & mask;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace bench

#endif
