/*
** talvo_bench: the cost of the plug-ins' Calc as the host pays it, in one run beside its floors.
**
**   calc/<project>/<region>/plugin   Calc exported by the plug-in file, through the pointer the
**                                    platform loader returns
**   calc/<project>/<region>/inline   the same body source inlined into the loop
**   calc/<project>/<region>/empty    an exported Calc that does nothing, loaded the same way
**   calc/empty loop[, chained]       the loop around the calls with no call: its own cost
**   calc/<project>/typical/<plugin|inline|empty>, chained
**                                    the same three, each call waiting for the previous result
**   calc/<project>/<region>/plugin, whole stores
**                                    i686 only: the plug-in again, from a caller that stores each
**                                    double argument in one piece (whole_store_caller.cpp)
**   exp/<range>/<latency|throughput>/<frame|libc|empty loop>
**                                    CorrectlyRoundedExp against the C library's exp on the same
**                                    arguments, and the loop with no call; latency feeds each
**                                    result into the next argument
**   exp/<range>/<latency|throughput>/paired
**                                    frame and C library in alternating timed batches: the
**                                    median ratio of the pairs (counters ratio, frame_ns, libc_ns)
**   threads/plug-ins                 every plug-in's Calc in turn from 1, 2, 4, ... threads up to
**                                    the core count, calls per second of all threads together
**   threads/linked-in bodies         the same with the bodies linked into this program: the
**                                    machine's own scaling of this arithmetic
**
** Every figure is of a batch of calls per iteration (calc_loop.h), the batch size in the counter
** "batch". Google Benchmark's flags apply (--benchmark_format=json, --benchmark_repetitions=...).
** scripts/bench.sh runs it with repetitions in random interleaving and writes the report.
*/
#include "calc_loop.h"
#include "correctly_rounded_exp.h"
#include "exp_ranges.h"
#include "regions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench {

/* Each plug-in's inline loop, and its body's Calc linked into this program under its own name. */
#define TALVO_BENCH_PLUGIN(project, file)                                      \
    void InlineCalcLoop_##project(benchmark::State&, const Region&, bool);     \
    TALVO_EXTERN_C double TALVO_CALL InlineCalc_##project(TALVO_CALC_PARAMS);
#include "bench_plugins.h"
#undef TALVO_BENCH_PLUGIN

#if TALVO_BENCH_WHOLE_STORES
void CalcLoopWholeStores(benchmark::State&, TalvoCalcFn, const Region&);
#endif

namespace {

struct Subject {
    std::string project;
    std::string file;
    void (*inlineLoop)(benchmark::State&, const Region&, bool chained);
    TalvoCalcFn linkedIn;
    std::unique_ptr<talvo::Plugin> plugin;
    std::vector<Region> regions;
};

std::unique_ptr<talvo::Plugin> LoadOrDie(const std::string& file)
{
    std::string error;
    std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(file, error);
    if (!p) {
        std::fprintf(stderr, "talvo_bench: %s\n", error.c_str());
        std::exit(1);
    }
    return p;
}

double LibcExp(double x) { return std::exp(x); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

/* The frame's and the C library's batch in turn, each timed on its own, in alternating order:
** the median of the pairs' ratios, which load that slows both alike does not move, in the
** counter "ratio", and each one's median nanoseconds a call. */
template <bool chained>
void PairedExp(benchmark::State& state, const std::vector<double>& args)
{
    const size_t n = args.size();
    const std::vector<double> frameKeys = ChainKeys(CorrectlyRoundedExp, args);
    const std::vector<double> libcKeys = ChainKeys(LibcExp, args);
    std::vector<double> out(n), frame, libc, ratio;
    /* Each chain goes on from its own last result, which its keys expect. */
    double rFrame = CorrectlyRoundedExp(args[n - 1]), rLibc = LibcExp(args[n - 1]);
    const auto time = [&](bool ofFrame) {
        const auto t0 = std::chrono::steady_clock::now();
        if (chained && ofFrame)
            rFrame = Chain(CorrectlyRoundedExp, frameKeys.data(), n, rFrame);
        else if (chained)
            rLibc = Chain(LibcExp, libcKeys.data(), n, rLibc);
        else if (ofFrame)
            Map(CorrectlyRoundedExp, args.data(), out.data(), n);
        else
            Map(LibcExp, args.data(), out.data(), n);
        benchmark::DoNotOptimize(rFrame);
        benchmark::DoNotOptimize(rLibc);
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    };
    bool frameFirst = true;
    for (auto _ : state) {
        const double a = frameFirst ? time(true) : 0.0;
        const double b = time(false);
        const double f = frameFirst ? a : time(true);
        frame.push_back(f / static_cast<double>(n));
        libc.push_back(b / static_cast<double>(n));
        ratio.push_back(f / b);
        frameFirst = !frameFirst;
    }
    if (chained) {
        CheckChain(state, rFrame, CorrectlyRoundedExp(args[n - 1]));
        CheckChain(state, rLibc, LibcExp(args[n - 1]));
    }
    state.counters["ratio"] = Median(ratio);
    state.counters["frame_ns"] = Median(frame);
    state.counters["libc_ns"] = Median(libc);
}

const talvo::PluginFact* FactOf(const std::string& project)
{
    for (const talvo::PluginFact& p : talvo::pluginList)
        if (project == p.project)
            return &p;
    return nullptr;
}

void RegisterCalc(std::vector<Subject>& subjects, const talvo::Plugin& empty)
{
    for (Subject& s : subjects) {
        for (const Region& r : s.regions) {
            const std::string base = "calc/" + s.project + "/" + r.name + "/";
            const TalvoCalcFn calc = s.plugin->exports().Calc;
            const TalvoCalcFn nothing = empty.exports().Calc;
            const Region* region = &r;
            const auto inlineLoop = s.inlineLoop;
            benchmark::RegisterBenchmark((base + "plugin").c_str(), [=](benchmark::State& st) {
                CalcLoop(st, calc, *region);
            });
#if TALVO_BENCH_WHOLE_STORES
            benchmark::RegisterBenchmark((base + "plugin, whole stores").c_str(), [=](benchmark::State& st) {
                CalcLoopWholeStores(st, calc, *region);
            });
#endif
            benchmark::RegisterBenchmark((base + "inline").c_str(), [=](benchmark::State& st) {
                inlineLoop(st, *region, false);
            });
            benchmark::RegisterBenchmark((base + "empty").c_str(), [=](benchmark::State& st) {
                CalcLoop(st, nothing, *region);
            });
            if (region != &s.regions.front())
                continue;
            if (&s == &subjects.front()) {
                benchmark::RegisterBenchmark("calc/empty loop", [=](benchmark::State& st) {
                    EmptyCalcLoop(st, *region);
                });
                benchmark::RegisterBenchmark("calc/empty loop, chained", [=](benchmark::State& st) {
                    EmptyCalcLoop<true>(st, *region);
                });
            }
            benchmark::RegisterBenchmark((base + "plugin, chained").c_str(), [=](benchmark::State& st) {
                CalcLoop<true>(st, calc, *region);
            });
            benchmark::RegisterBenchmark((base + "inline, chained").c_str(), [=](benchmark::State& st) {
                inlineLoop(st, *region, true);
            });
            benchmark::RegisterBenchmark((base + "empty, chained").c_str(), [=](benchmark::State& st) {
                CalcLoop<true>(st, nothing, *region);
            });
        }
    }
}

void RegisterExp()
{
    static std::vector<std::vector<double>> arguments;
    for (const ExpRange& r : expRanges)
        arguments.push_back(ExpArguments(r.lo, r.hi));
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string base = std::string("exp/") + expRanges[i].name + "/";
        const std::vector<double>* args = &arguments[i];
        benchmark::RegisterBenchmark((base + "latency/frame").c_str(), [=](benchmark::State& st) {
            LatencyLoop(st, CorrectlyRoundedExp, *args);
        });
        benchmark::RegisterBenchmark((base + "latency/libc").c_str(), [=](benchmark::State& st) {
            LatencyLoop(st, LibcExp, *args);
        });
        benchmark::RegisterBenchmark((base + "latency/empty loop").c_str(), [=](benchmark::State& st) {
            LatencyLoop(st, Pass, *args);
        });
        benchmark::RegisterBenchmark((base + "throughput/frame").c_str(), [=](benchmark::State& st) {
            ThroughputLoop(st, CorrectlyRoundedExp, *args);
        });
        benchmark::RegisterBenchmark((base + "throughput/libc").c_str(), [=](benchmark::State& st) {
            ThroughputLoop(st, LibcExp, *args);
        });
        benchmark::RegisterBenchmark((base + "throughput/empty loop").c_str(), [=](benchmark::State& st) {
            ThroughputLoop(st, Pass, *args);
        });
        benchmark::RegisterBenchmark((base + "latency/paired").c_str(), [=](benchmark::State& st) {
            PairedExp<true>(st, *args);
        });
        benchmark::RegisterBenchmark((base + "throughput/paired").c_str(), [=](benchmark::State& st) {
            PairedExp<false>(st, *args);
        });
    }
}

/* Every plug-in once a turn, each on its typical inputs, each thread from its own start. */
template <class Pick>
void RegisterThreads(const char* name, const std::vector<Subject>& subjects, Pick pick)
{
    struct Lane {
        TalvoCalcFn calc;
        const Region* typical;
    };
    std::vector<Lane> lanes;
    for (const Subject& s : subjects)
        lanes.push_back({pick(s), &s.regions.front()});
    auto* b = benchmark::RegisterBenchmark(name, [lanes](benchmark::State& st) {
        const size_t n = lanes.front().typical->inputs.size();
        size_t i = static_cast<size_t>(st.thread_index()) * 37 % n;
        for (auto _ : st) {
            for (const Lane& l : lanes) {
                double r = Invoke(l.calc, l.typical->inputs[i]);
                benchmark::DoNotOptimize(r);
            }
            i = (i + 1) & (n - 1);
        }
        st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(lanes.size()));
    });
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int t = 1; t < cores; t *= 2)
        b->Threads(t);
    /* Longer than the other runs: the ratio of two rates is as noisy as the noisier one. */
    b->Threads(cores > 0 ? cores : 1)->UseRealTime()->MinTime(0.3);
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    std::vector<Subject> subjects;
#define TALVO_BENCH_PLUGIN(project, file) \
    subjects.push_back({#project, file, InlineCalcLoop_##project, InlineCalc_##project, nullptr, {}});
#include "bench_plugins.h"
#undef TALVO_BENCH_PLUGIN
    for (Subject& s : subjects) {
        s.plugin = LoadOrDie(s.file);
        const talvo::PluginFact* fact = FactOf(s.project);
        if (!fact) {
            std::fprintf(stderr, "talvo_bench: %s is not in plugins/plugins.json\n", s.project.c_str());
            return 1;
        }
        s.regions = RegionsFor(*fact);
    }
    const std::unique_ptr<talvo::Plugin> empty = LoadOrDie(TALVO_BENCH_EMPTY_CALC);

    benchmark::AddCustomContext("compiler", "GCC " __VERSION__);
    benchmark::AddCustomContext("target", sizeof(void*) == 8 ? "x86-64" : "i686 (SSE2)");
    benchmark::AddCustomContext("plugin kind", talvo::KindText(talvo::NativeBinaryKind()));

    RegisterCalc(subjects, *empty);
    RegisterExp();
    /* The plug-in files, and the same bodies linked into this program: what the machine itself
    ** gives more threads doing this arithmetic, with no library in between. */
    RegisterThreads("threads/plug-ins", subjects, [](const Subject& s) { return s.plugin->exports().Calc; });
    RegisterThreads("threads/linked-in bodies", subjects, [](const Subject& s) { return s.linkedIn; });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
