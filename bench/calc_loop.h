/*
** The timed loops shared by the Calc and exponential benchmarks. Each benchmark iteration walks a
** whole batch (a region's inputs, the exponential's arguments), storing every result in an
** array, and only then reaches the benchmark library's loop and the compiler barrier; the batch
** size goes into the "batch" counter, by which bench/report.py divides the time of an iteration.
** So the loop's own cost per call is a load, a store and a counter; the *empty loop* runs the
** same loop with the call replaced by passing its argument on, and is shown beside the calls.
**
** The same template runs the plug-in's exported Calc through the loader's pointer, the inlined
** body and the empty call floor, so the three differ only in what is called. Unchained, the
** calls do not depend on each other, as in a host that walks independent nodes, and the
** processor may overlap consecutive calls; chained, each call waits for the last and the figure
** is the latency of one call: the argument (Calc's volume) is the previous result's bits
** exclusive-or a key made beforehand from the same function's results, so that it is the next
** argument of the batch, and the chain gains one SSE operation a call.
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

/* The double whose bits are r's exclusive-or key's, in one SSE operation. */
inline double Xor(double r, double key)
{
    asm("xorpd %1, %0" : "+x"(r) : "x"(key));
    return r;
}


/* The empty loop's stand-in for a call: its argument, as a value the compiler must produce. */
inline double Pass(double x)
{
    asm("" : "+x"(x));
    return x;
}

/* A chain's last result must be f's on the batch's last argument: else a key did not give the
** argument it was made for, the chain wandered off to other arguments, and the figure would be
** of those. The run then fails rather than report it. */
inline void CheckChain(benchmark::State& state, double last, double expected)
{
    if (talvo::BitsOf(last) != talvo::BitsOf(expected))
        state.SkipWithError("the chain left its arguments");
}

/* Time per iteration is for `batch` calls. */
inline void CountBatch(benchmark::State& state, size_t batch)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch));
    state.counters["batch"] = static_cast<double>(batch);
}

/* o[i] = f(a[i]) for a batch; unrolled, so that the loop adds a load and a store to each call
** and little else. */
template <class F>
__attribute__((noinline, flatten)) void Map(F f, const double* a, double* o, size_t n)
{
#pragma GCC unroll 8
    for (size_t i = 0; i < n; ++i)
        o[i] = f(a[i]);
}

/* f(x) for every argument x of `args`, a batch an iteration, each result stored. */
template <class F>
inline void ThroughputLoop(benchmark::State& state, F&& f, const std::vector<double>& args)
{
    std::vector<double> out(args.size());
    for (auto _ : state) {
        Map(f, args.data(), out.data(), args.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountBatch(state, args.size());
}

/* One batch of the chain, a function of its own: with the benchmark library's calls around it,
** r would be kept in an integer register and moved to SSE and back on every call. */
template <class F>
__attribute__((noinline, flatten)) double Chain(F f, const double* key, size_t n, double r)
{
#pragma GCC unroll 8
    for (size_t i = 0; i < n; ++i)
        r = f(Xor(r, key[i]));
    return r;
}

/* The same arguments in a chain: argument i is f's result i - 1 exclusive-or key i, where the
** keys are made from f's own results beforehand, so that the chain adds one operation. */
template <class F>
std::vector<double> ChainKeys(F&& f, const std::vector<double>& args)
{
    const size_t n = args.size();
    std::vector<double> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = Xor(args[i], f(args[(i + n - 1) % n]));
    return keys;
}

template <class F>
inline void LatencyLoop(benchmark::State& state, F&& f, const std::vector<double>& args)
{
    const size_t n = args.size();
    const std::vector<double> keys = ChainKeys(f, args);
    const double* k = keys.data();
    double last = f(args[n - 1]);
    for (auto _ : state) {
        last = Chain(f, k, n, last);
        benchmark::DoNotOptimize(last);
    }
    CheckChain(state, last, f(args[n - 1]));
    CountBatch(state, n);
}

/* One batch of Calc's chain: volume i is the previous result's bits exclusive-or key i. */
template <class F>
__attribute__((noinline, flatten)) double CalcChain(F& calc, const talvo::CalcInputs* in,
                                                    const double* key, size_t n, double r)
{
#pragma GCC unroll 4
    for (size_t i = 0; i < n; ++i) {
        talvo::CalcInputs c = in[i];
        c.volume = Xor(r, key[i]);
        r = Invoke(calc, c);
    }
    return r;
}

template <bool chained = false, class F>
inline void CalcLoop(benchmark::State& state, F&& calc, const Region& region)
{
    const talvo::CalcInputs* in = region.inputs.data();
    const size_t n = region.inputs.size();
    if (chained) {
        std::vector<double> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = Xor(in[i].volume, Invoke(calc, in[(i + n - 1) % n]));
        double last = Invoke(calc, in[n - 1]);
        for (auto _ : state) {
            last = CalcChain(calc, in, keys.data(), n, last);
            benchmark::DoNotOptimize(last);
        }
        CheckChain(state, last, Invoke(calc, in[n - 1]));
    } else {
        std::vector<double> out(n);
        double* o = out.data();
        for (auto _ : state) {
#pragma GCC unroll 4
            for (size_t i = 0; i < n; ++i)
                o[i] = Invoke(calc, in[i]);
            benchmark::DoNotOptimize(o);
            benchmark::ClobberMemory();
        }
    }
    CountBatch(state, n);
}

/* The loop of CalcLoop with the call replaced by passing the volume on. */
template <bool chained = false>
inline void EmptyCalcLoop(benchmark::State& state, const Region& region)
{
    CalcLoop<chained>(state, [](auto, auto, auto, auto, auto, auto, auto, auto, auto, double volume,
                                auto...) { return Pass(volume); }, region);
}

} // namespace bench

#endif
