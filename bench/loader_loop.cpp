/*
** talvo_bench_loader_loop PLUGIN COUNT ROUNDS: the C side of the Python benchmark
** (bench/calc_many.py). Calls the plug-in's Calc through the loader once per element of COUNT
** input sets, the same sets calc_many.py passes to calc_many, and prints the fastest of ROUNDS
** passes in nanoseconds per element, with a checksum of the results' bits so that the two sides
** can be seen to compute the same thing.
*/
#include "plugin.h"

#include "bits.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: talvo_bench_loader_loop PLUGIN COUNT ROUNDS\n");
        return 2;
    }
    std::string error;
    const auto plugin = talvo::Plugin::Load(argv[1], error);
    if (!plugin) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const long count = std::atol(argv[2]), rounds = std::atol(argv[3]);
    // The inputs of calc_many.py: volumes 0 to 5000 in even steps, diameters 13 to 40 in turn.
    std::vector<talvo::CalcInputs> inputs(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        talvo::CalcInputs& in = inputs[static_cast<size_t>(i)];
        in.volume = 5000.0 * static_cast<double>(i) / static_cast<double>(count);
        in.integerValue = static_cast<int32_t>(13 + i % 28);
        in.baseTime = 10.0;
        in.periodLength = 0.25;
        in.delayParameter = 0.5;
        in.volumeDivisor = 1.0;
    }
    std::vector<double> out(inputs.size());
    double best = 1e300;
    for (long r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < inputs.size(); ++i)
            out[i] = plugin->calc(inputs[i]);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / static_cast<double>(count));
    }
    uint64_t sum = 0;
    for (double v : out)
        sum += talvo::BitsOf(v);
    std::printf("%.3f %016llx\n", best, static_cast<unsigned long long>(sum));
    return 0;
}
