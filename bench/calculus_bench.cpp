// The cost of what the host library computes from the plug-ins' bodies (calculus.h), beside
// Calc's: on each plug-in's typical inputs (regions.h), the nanoseconds per call of
//
//   empty loop     the loop with the call replaced by passing the volume on
//   Calc           the plug-in file's Calc through the loader's pointer
//   one slope      Differentiate with respect to the volume alone (one tangent)
//   six slopes     Differentiate with respect to all six read doubles
//   integral       Integrate from volume 0 (adaptive Gauss-Kronrod, split at switch points)
//
// each the median of the repetitions of a walk over the region's inputs (the subjects taking
// turns), the results summed into a value printed so that no call is dropped. Prints
// docs/benchmarks.md's section (scripts/bench.sh appends it).
//
//     calculus_bench PLUGIN_DIR SUFFIX EXTENSION [REPETITIONS]
#include "calculus.h"
#include "plugin.h"
#include "regions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double maxSlopeRatio = 2.0; // the aim: a slope at most twice a Calc

// One thing timed: a walk over its inputs, returning the sum of the results.
struct Subject {
    size_t calls;
    std::function<double()> walk;
    std::vector<double> ns; // per call, one a repetition
};

template <class F>
Subject Walk(const std::vector<talvo::CalcInputs>& inputs, F f)
{
    return {inputs.size(), [&inputs, f] {
                double s = 0.0;
                for (const talvo::CalcInputs& in : inputs)
                    s += f(in);
                return s;
            }, {}};
}

// The subjects in turn, one walk each a repetition, so that a change of the machine's load
// falls on all of them alike; each one's median nanoseconds per call.
std::vector<double> Medians(std::vector<Subject>& subjects, int repetitions, double& sum)
{
    for (int r = 0; r < repetitions; ++r)
        for (Subject& x : subjects) {
            const auto t0 = std::chrono::steady_clock::now();
            const double s = x.walk();
            const auto t1 = std::chrono::steady_clock::now();
            sum += s;
            x.ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() /
                           static_cast<double>(x.calls));
        }
    std::vector<double> m;
    for (Subject& x : subjects) {
        std::sort(x.ns.begin(), x.ns.end());
        m.push_back(x.ns[x.ns.size() / 2]);
    }
    return m;
}

// The first three figures of /proc/loadavg, or "unknown".
std::string LoadAverage()
{
    char load[64] = "unknown";
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%63[0-9. ]", load) != 1)
            std::snprintf(load, sizeof load, "unknown");
        std::fclose(f);
        if (char* end = std::strrchr(load, ' '))
            *end = '\0'; // the first three figures, not the running count
    }
    return load;
}

void PrintHeading(int repetitions, const std::string& load)
{
    std::printf("## Derivatives and integrals\n\n"
                "What the host library computes from the plug-ins' bodies (host/calculus/), on each "
                "plug-in's\ntypical inputs (`bench/regions.h`), in ns per call, median of %d "
                "repetitions with the subjects\ntaking turns, beside the plug-in file's `Calc` "
                "through the loader's pointer and the loop with no\ncall. One slope is "
                "`Differentiate` with respect to the volume alone (one tangent carried), six\n"
                "slopes all of them in one evaluation, the integral `Integrate` from volume 0 "
                "(adaptive\nGauss-Kronrod to a relative 1e-12, split at the switch points; a tenth "
                "of the inputs).\n`bench/calculus_bench.cpp` measures it; load average %s at "
                "its start.\n\n", repetitions, load.c_str());
    std::printf("| plug-in | empty loop | Calc | one slope | / Calc | six slopes | / Calc | integral |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|\n");
}

// What is timed for one plug-in: the empty loop, Calc, one slope, six slopes, the integral.
std::vector<Subject> SubjectsOf(const talvo::PluginFact& fact, const talvo::Plugin& p,
                                const std::vector<talvo::CalcInputs>& in)
{
    const int volume = talvo::SlopeIndex("volume");
    // The integral costs about a hundred Calcs: a tenth of the inputs.
    const std::vector<talvo::CalcInputs> few(in.begin(), in.begin() + static_cast<long>(in.size() / 10));
    std::vector<Subject> subjects;
    subjects.push_back(Walk(in, [](const talvo::CalcInputs& x) { return bench::Pass(x.volume); }));
    subjects.push_back(Walk(in, [&p](const talvo::CalcInputs& x) { return p.calc(x); }));
    subjects.push_back(Walk(in, [&fact, volume](const talvo::CalcInputs& x) {
        talvo::Derivative d;
        talvo::Differentiate(fact, x, volume, d);
        return d.slope;
    }));
    subjects.push_back(Walk(in, [&fact](const talvo::CalcInputs& x) {
        talvo::Derivatives d;
        talvo::Differentiate(fact, x, d);
        return d.slope[0];
    }));
    subjects.push_back(Walk(few, [&fact](const talvo::CalcInputs& x) {
        return talvo::Integrate(fact, x, 0.0).value;
    }));
    return subjects;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: calculus_bench PLUGIN_DIR SUFFIX EXTENSION [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 4 ? std::max(1, std::atoi(argv[4])) : 201;
    PrintHeading(repetitions, LoadAverage());
    double worst = 0.0, sum = 0.0;
    std::string missed;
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
        std::vector<Subject> subjects = SubjectsOf(fact, *p, in);
        const std::vector<double> m = Medians(subjects, repetitions, sum);
        const double empty = m[0], calc = m[1], one = m[2], six = m[3], integral = m[4];
        std::printf("| %s | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.0f |\n", fact.id, empty, calc,
                    one, one / calc, six, six / calc, integral);
        worst = std::max(worst, one / calc);
        if (one / calc > maxSlopeRatio)
            missed += std::string(missed.empty() ? "" : ", ") + fact.id;
    }
    std::printf("\nGoal: one slope within %g times Calc: %s (worst %.2f%s%s).\n", maxSlopeRatio,
                missed.empty() ? "met" : "**missed**", worst, missed.empty() ? "" : "; above: ",
                missed.c_str());
    std::printf("(Checksum of the results %.17g.)\n", sum);
    return 0;
}
