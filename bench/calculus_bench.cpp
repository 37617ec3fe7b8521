// The cost of what the host library computes from the plug-ins' bodies (calculus.h), beside
// Calc's: on each plug-in's typical inputs (regions.h), the nanoseconds per call of
//
//   empty loop     the loop with the call replaced by passing the volume on
//   Calc           the plug-in file's Calc through the loader's pointer
//   one slope      Differentiate with respect to the volume alone (one tangent)
//   six slopes     Differentiate with respect to all six read doubles
//   integral       Integrate from volume 0 (adaptive Gauss-Kronrod, split at switch points)
//
// each the median of the repetitions of a walk over all the region's inputs, the results summed
// into a value printed so that no call is dropped. Prints a Markdown section for
// docs/benchmarks.md.
//
//     calculus_bench PLUGIN_DIR SUFFIX EXTENSION [REPETITIONS]
#include "calculus.h"
#include "plugin.h"
#include "regions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Median nanoseconds per input of `f` over `inputs`, and the sum of what it returned.
template <class F>
double NsPerCall(const std::vector<talvo::CalcInputs>& inputs, int repetitions, F f, double& sum)
{
    std::vector<double> ns;
    for (int r = 0; r < repetitions; ++r) {
        double s = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const talvo::CalcInputs& in : inputs)
            s += f(in);
        const auto t1 = std::chrono::steady_clock::now();
        asm volatile("" : : "x"(s));
        sum += s;
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() /
                     static_cast<double>(inputs.size()));
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: calculus_bench PLUGIN_DIR SUFFIX EXTENSION [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 4 ? std::max(1, std::atoi(argv[4])) : 21;
    const int volume = talvo::SlopeIndex("volume");
    std::printf("| plug-in | empty loop | Calc | one slope | / Calc | six slopes | / Calc | integral |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    double sum = 0.0;
    for (const talvo::PluginFact& fact : talvo::pluginList) {
        const std::string path = std::string(argv[1]) + "/" + fact.output + argv[2] + "." + argv[3];
        std::string error;
        const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(path, error);
        if (!p) {
            std::fprintf(stderr, "calculus_bench: %s\n", error.c_str());
            return 1;
        }
        const std::vector<bench::Region> regions = bench::RegionsFor(fact);
        const std::vector<talvo::CalcInputs>& in = regions.front().inputs; // "typical"
        const double empty = NsPerCall(in, repetitions, [](const talvo::CalcInputs& x) {
            return bench::Pass(x.volume); }, sum);
        const double calc = NsPerCall(in, repetitions, [&](const talvo::CalcInputs& x) {
            return p->calc(x); }, sum);
        const double one = NsPerCall(in, repetitions, [&](const talvo::CalcInputs& x) {
            talvo::Derivative d;
            talvo::Differentiate(fact, x, volume, d);
            return d.slope; }, sum);
        const double six = NsPerCall(in, repetitions, [&](const talvo::CalcInputs& x) {
            talvo::Derivatives d;
            talvo::Differentiate(fact, x, d);
            return d.slope[0]; }, sum);
        // The integral costs about two hundred times as much: a tenth of the inputs.
        const std::vector<talvo::CalcInputs> few(in.begin(), in.begin() + static_cast<long>(in.size() / 10));
        const double integral = NsPerCall(few, std::max(1, repetitions / 4), [&](const talvo::CalcInputs& x) {
            return talvo::Integrate(fact, x, 0.0).value; }, sum);
        std::printf("| %s | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.0f |\n", fact.id, empty, calc,
                    one, one / calc, six, six / calc, integral);
    }
    std::printf("\n(checksum of the results %.17g)\n", sum);
    return 0;
}
