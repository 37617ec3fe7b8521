/*
** exp_tight_loop: the plainest throughput figure of the exponential, as a cross-check of
** talvo_bench's. Sums e^x over 2^20 arguments uniform in [-50, 50] (bench/exp_ranges.h's "tight
** loop" range), for the frame's exponential (its source compiled into this program at -O2) and
** the C library's exp, in alternating rounds, and prints one JSON object:
**
**   {"arguments": N, "rounds": R, "frame_ns": [...], "libc_ns": [...], "sum_ns": [...]}
**
** each list the nanoseconds per argument of every round; sum_ns is the same loop summing the
** arguments themselves, the loop's own cost. bench/report.py takes the medians.
*/
#include "correctly_rounded_exp.h"
#include "exp_ranges.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t argumentCount = size_t{1} << 20;

/* The C library's exp itself, called as a modeller's compiler calls it. */
double LibcExp(double x) { return std::exp(x); }
double Identity(double x) { return x; }

template <double (*f)(double)>
__attribute__((noinline)) double Sum(const std::vector<double>& a)
{
    double s = 0.0;
    for (double x : a)
        s += f(x);
    return s;
}

/* Nanoseconds per argument of one pass; the sum goes to `sink` so that no pass is dropped. */
template <double (*f)(double)>
double Time(const std::vector<double>& a, double& sink)
{
    const auto t0 = std::chrono::steady_clock::now();
    sink += Sum<f>(a);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(a.size());
}

void PrintList(const char* name, const std::vector<double>& v, const char* tail)
{
    std::printf("\"%s\": [", name);
    for (size_t i = 0; i < v.size(); ++i)
        std::printf("%s%.4f", i ? ", " : "", v[i]);
    std::printf("]%s", tail);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    const bench::ExpRange* range = bench::FindExpRange("tight loop");
    if (rounds <= 0 || !range) {
        std::fprintf(stderr, "usage: exp_tight_loop [ROUNDS]\n");
        return 2;
    }
    std::vector<double> a(argumentCount);
    uint64_t state = 1;
    for (double& x : a)
        x = bench::NextExpArgument(*range, state);

    std::vector<double> frame, libc, sum;
    double sink = 0.0;
    Time<CorrectlyRoundedExp>(a, sink); /* warm the caches and the clock */
    Time<LibcExp>(a, sink);
    for (int r = 0; r < rounds; ++r) {
        frame.push_back(Time<CorrectlyRoundedExp>(a, sink));
        libc.push_back(Time<LibcExp>(a, sink));
        sum.push_back(Time<Identity>(a, sink));
    }
    std::printf("{\"arguments\": %zu, \"rounds\": %d, ", a.size(), rounds);
    PrintList("frame_ns", frame, ", ");
    PrintList("libc_ns", libc, ", ");
    PrintList("sum_ns", sum, ", ");
    std::printf("\"sink\": \"%a\"}\n", sink);
    return 0;
}
