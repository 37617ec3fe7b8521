// The fit's cost: 10^4 observations of one plug-in (a roundabout: diameters 13 to 40 in turn,
// volumes spread over 200 to 2400), J, T and t0 fitted together, as vdfhost fit runs it
// without the file. Prints the median time of the runs and the evaluations per row (of Calc,
// or for a Jacobian of the body with its derivatives).
//
//     fit_bench PLUGIN [RUNS]
//     fit_bench --markdown PLUGIN...   a table row for each Jacobian of each plug-in: with its
//                                      list entry (the body's derivatives) and without (central
//                                      differences of Calc), for docs/benchmarks.md
#include "fit.h"
#include "fit_request.h"
#include "plugin_facts.h"
#include "plugin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double PluginCalc(const talvo::CalcInputs& in, const void* plugin)
{
    return static_cast<const talvo::Plugin*>(plugin)->calc(in);
}

// Uniform in [0, 1) from a fixed sequence, the same on every machine.
double Uniform(unsigned long long& state)
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1p-53;
}

std::vector<talvo::Observation> Rows(const talvo::Plugin& p, size_t count)
{
    unsigned long long state = 20261226;
    std::vector<talvo::Observation> rows(count);
    for (size_t i = 0; i < count; ++i) {
        talvo::Observation& o = rows[i];
        o.in = talvo::DefaultInputs(p.fact());
        o.in.integerValue = static_cast<int32_t>(13 + i % 28);
        o.in.volume = 200.0 + 2200.0 * Uniform(state);
        o.in.delayParameter = 0.6;
        o.in.baseTime = 8.0;
        double noise = -6.0; // about normal, standard deviation 1
        for (int k = 0; k < 12; ++k)
            noise += Uniform(state);
        o.observed = p.calc(o.in) + noise;
        o.line = i + 2;
    }
    return rows;
}

// One fit's figures: its median time of `runs` and its result.
struct Timed {
    double median = 0.0, lo = 0.0, hi = 0.0;
    talvo::FitResult result;
};

Timed TimeFits(const talvo::FitModel& model, const std::vector<talvo::Observation>& rows,
               const std::vector<talvo::FitParameter>& parameters, int runs)
{
    std::vector<double> ms;
    Timed t;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        t.result = talvo::Fit(model, rows, parameters);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    t.lo = ms.front();
    t.hi = ms.back();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const bool markdown = argc > 1 && std::string(argv[1]) == "--markdown";
    if (argc < 2 + markdown) {
        std::fprintf(stderr, "usage: fit_bench PLUGIN [RUNS]\n       fit_bench --markdown PLUGIN... "
                             "(9 runs each, both Jacobians: a table row each)\n");
        return 2;
    }
    const int runs = markdown ? 9 : argc > 2 ? std::atoi(argv[2]) : 5;
    if (markdown)
        std::printf("### The fit's evaluations\n\n"
                    "`bench/fit_bench.cpp --markdown`: 10^4 observations, J, T and t0 fitted together, "
                    "median of %d runs.\nAn evaluation is one of every row: Calc, or for a Jacobian "
                    "the body with its derivatives in one pass\n(one evaluation of the body with "
                    "three tangents costs about 2.5 Calcs, above). Central differences are what\n"
                    "the fit takes for a plug-in the list does not hold, and took for every plug-in "
                    "before 1.2.0.\n\n"
                    "| plug-in | Jacobian | evaluations per row | ms | estimates |\n"
                    "|---|---|---:|---:|---|\n", runs);
    for (int a = 1 + markdown; a < (markdown ? argc : 2); ++a) {
        std::string error;
        const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(argv[a], error);
        if (!p) {
            std::fprintf(stderr, "fit_bench: %s\n", error.c_str());
            return 2;
        }
        const talvo::PluginFact* fact = p->fact();
        const std::vector<talvo::Observation> rows = Rows(*p, 10000);
        const std::vector<talvo::FitParameter> parameters =
            talvo::FitParameters(fact, talvo::FitRequest{{"J", "T", "t0"}, {}, {}, {}}, talvo::DefaultInputs(fact));
        // With its list entry the fit takes the body's derivatives; without, as for a plug-in
        // the list does not hold, central differences of Calc.
        const talvo::FitModel model{PluginCalc, p.get(), fact, true};
        const talvo::FitModel differenced{PluginCalc, p.get(), nullptr, true};
        const Timed t = TimeFits(model, rows, parameters, runs);
        const talvo::FitResult& r = t.result;
        if (!markdown) {
            std::printf("fit of %s: %zu observations, J, T and t0: median %.1f ms of %d runs (%.1f to %.1f), "
                        "%d evaluations per row (of Calc, or of the body with its derivatives for a "
                        "Jacobian); J %.6g, T %.6g, t0 %.6g\n",
                        p->id().c_str(), rows.size(), t.median, runs, t.lo, t.hi, r.evaluations,
                        r.parameters[0].estimate, r.parameters[1].estimate, r.parameters[2].estimate);
            continue;
        }
        const Timed d = TimeFits(differenced, rows, parameters, runs);
        for (const auto& [what, x] : {std::pair<const char*, const Timed*>{"central differences of Calc", &d},
                                      {"the body's derivatives", &t}})
            std::printf("| %s | %s | %d | %.1f | J %.6g, T %.6g, t0 %.6g |\n", p->id().c_str(), what,
                        x->result.evaluations, x->median, x->result.parameters[0].estimate,
                        x->result.parameters[1].estimate, x->result.parameters[2].estimate);
    }
    return 0;
}
