// The fit's cost: 10^4 observations of one plug-in (a roundabout: diameters 13 to 40 in turn,
// volumes spread over 200 to 2400), J, T and t0 fitted together, as vdfhost fit runs it
// without the file. Prints the median time of the runs and the evaluations per row (of Calc,
// or for a Jacobian of the body with its derivatives).
//
//     fit_bench PLUGIN [RUNS]
#include "fit.h"
#include "fit_options.h"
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fit_bench PLUGIN [RUNS]\n");
        return 2;
    }
    std::string error;
    const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(argv[1], error);
    if (!p) {
        std::fprintf(stderr, "fit_bench: %s\n", error.c_str());
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const talvo::PluginFact* fact = p->fact();
    const std::vector<talvo::Observation> rows = Rows(*p, 10000);
    const std::vector<talvo::FitParameter> parameters =
        talvo::FitParameters(fact, {"J,T,t0"}, {}, talvo::DefaultInputs(fact));
    const talvo::FitModel model{PluginCalc, p.get(), fact, true};
    std::vector<double> ms;
    talvo::FitResult r;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        r = talvo::Fit(model, rows, parameters);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("fit of %s: %zu observations, J, T and t0: median %.1f ms of %d runs (%.1f to %.1f), "
                "%d evaluations per row (of Calc, or of the body with its derivatives for a Jacobian); J %.6g, T %.6g, t0 %.6g\n",
                p->id().c_str(), rows.size(), ms[ms.size() / 2], runs, ms.front(), ms.back(),
                r.evaluations, r.parameters[0].estimate, r.parameters[1].estimate, r.parameters[2].estimate);
    return 0;
}
