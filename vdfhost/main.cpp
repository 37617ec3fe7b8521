// vdfhost: loads a volume-delay plug-in through the platform loader and evaluates, sweeps,
// plots and checks its curves, and compares builds bit for bit through golden tables.
//
// Exit status: 0 done (nothing found), 1 check or verify found something, 2 a usage, file or
// plug-in error, reported as one line on standard error.
#include "check.h"
#include "curve.h"
#include "golden.h"
#include "numbers.h"
#include "plot.h"
#include "plugin.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace vdfhost {
namespace {

constexpr size_t maxSweepRows = 1000000;
constexpr size_t maxIntegers = 1000;

std::unique_ptr<talvo::Plugin> Load(const std::string& path)
{
    std::string error;
    std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(path, error);
    if (!p)
        throw UsageError(error);
    return p;
}

// Writes `text` to `path` ("-" or empty: standard output).
void Output(const std::string& path, const std::string& text)
{
    if (path.empty() || path == "-") {
        std::cout << text << std::flush;
        return;
    }
    std::ofstream f(path, std::ios::binary);
    if (!f)
        throw UsageError("cannot write " + path + ": " + std::strerror(errno));
    f << text;
    f.close();
    if (!f)
        throw UsageError("cannot write " + path);
}

// The read inputs that stay fixed along a curve, as the user typed them.
struct InputText {
    std::string divisor = "1", capacity = "1000", baseTime = "10", period = "0.25",
                delay = "0.5";

    void Add(CLI::App* app)
    {
        app->add_option("--divisor", divisor, "volumeDivisor, divides the volume")->capture_default_str();
        app->add_option("--capacity", capacity, "capacity")->capture_default_str();
        app->add_option("--base-time", baseTime, "baseTime, added to the delay")->capture_default_str();
        app->add_option("--period", period, "periodLength, in hours")->capture_default_str();
        app->add_option("--delay-param", delay, "delayParameter")->capture_default_str();
    }
    talvo::CalcInputs Parse() const
    {
        talvo::CalcInputs in = DefaultInputs();
        in.volumeDivisor = DoubleOption("--divisor", divisor);
        in.capacity = DoubleOption("--capacity", capacity);
        in.baseTime = DoubleOption("--base-time", baseTime);
        in.periodLength = DoubleOption("--period", period);
        in.delayParameter = DoubleOption("--delay-param", delay);
        return in;
    }
};

std::string Describe(const talvo::CalcInputs& in)
{
    return "volume " + Shortest(in.volume) + ", volumeDivisor " + Shortest(in.volumeDivisor) +
           ", integerValue " + std::to_string(in.integerValue) + ", capacity " +
           Shortest(in.capacity) + ", baseTime " + Shortest(in.baseTime) + ", periodLength " +
           Shortest(in.periodLength) + ", delayParameter " + Shortest(in.delayParameter);
}

int Info(const std::vector<std::string>& paths)
{
    int status = 0;
    for (const std::string& path : paths) {
        std::string error;
        const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(path, error);
        if (!p) {
            std::cerr << "vdfhost: " << error << "\n";
            status = 2;
            continue;
        }
        const talvo::Exports& e = p->exports();
        std::cout << path << "\n"
                  << "  identifier         " << p->id() << "\n"
                  << "  name               " << p->name() << "\n"
                  << "  interface version  " << e.GetInterfaceVersion() << "\n"
                  << "  IsThreadSafe       " << (e.IsThreadSafe() ? "true" : "false") << "\n"
                  << "  DependsOnTSys      " << (e.DependsOnTSys() ? "true" : "false") << "\n"
                  << "  build              " << talvo::DescribeBinary(path) << "\n"
                  << "  exports            ";
        int found = 0;
#define VDFHOST_LIST_EXPORT(type, name, params) \
    std::cout << (found++ ? " " : "") << #name;
        TALVO_FOR_EACH_EXPORT(VDFHOST_LIST_EXPORT)
#undef VDFHOST_LIST_EXPORT
        std::cout << " (all " << found << ")\n";
    }
    return status;
}

int Calc(const std::string& path, const talvo::CalcInputs& in)
{
    const std::unique_ptr<talvo::Plugin> p = Load(path);
    const double r = p->calc(in);
    std::cout << p->id() << ": Calc(" << Describe(in) << ")\n"
              << "result  " << Shortest(r) << "\n"
              << "hex     " << HexFloat(r) << "\n";
    if (r == OutOfRangeImpedance)
        std::cout << "OutOfRangeImpedance: the inputs lie outside the function's domain\n";
    return 0;
}

int Sweep(const std::string& path, talvo::CalcInputs in, const Range& v,
          const std::vector<int32_t>& integers, const std::string& output)
{
    const double intervals = (v.to - v.from) / v.step;
    if (!(intervals * integers.size() < maxSweepRows))
        throw UsageError("--volume: a sweep of more than " + std::to_string(maxSweepRows) +
                         " rows; take a larger step");
    const size_t n = static_cast<size_t>(intervals + 1e-9) + 1;
    const std::unique_ptr<talvo::Plugin> p = Load(path);
    // Up to a million rows: written as they come, to a file opened before the first.
    std::ofstream file;
    if (!output.empty() && output != "-") {
        file.open(output, std::ios::binary);
        if (!file)
            throw UsageError("cannot write " + output + ": " + std::strerror(errno));
    }
    std::ostream& csv = file.is_open() ? static_cast<std::ostream&>(file) : std::cout;
    csv << "volume,volumeDivisor,integerValue,capacity,baseTime,periodLength,delayParameter,"
           "result,result_hex,result_bits\n";
    for (int32_t k : integers)
        for (size_t i = 0; i < n; ++i) {
            in.integerValue = k;
            in.volume = v.from + v.step * static_cast<double>(i);
            if (i + 1 == n && in.volume > v.to)
                in.volume = v.to;
            const double r = p->calc(in);
            csv << Shortest(in.volume) << "," << Shortest(in.volumeDivisor) << ","
                << in.integerValue << "," << Shortest(in.capacity) << "," << Shortest(in.baseTime)
                << "," << Shortest(in.periodLength) << "," << Shortest(in.delayParameter) << ","
                << Shortest(r) << "," << HexFloat(r) << "," << HexBits(r) << "\n";
        }
    csv.flush();
    if (!csv)
        throw UsageError("cannot write " + (file.is_open() ? output : "to standard output"));
    return 0;
}

int Run(int argc, char** argv)
{
    CLI::App app{"vdfhost: loads a Talvo volume-delay plug-in and evaluates, sweeps, plots, "
                 "checks and verifies it"};
    app.require_subcommand(1);
    // Plug-in paths may start with '/' on every platform: no /option syntax.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "vdfhost 1.0, " + talvo::NativeLibraryKind() + " loader");

    std::vector<std::string> plugins;
    std::string plugin, output, volume, integer = "20";
    InputText inputs;

    CLI::App* info = app.add_subcommand("info", "identity, flags, build and exports of plug-ins");
    info->add_option("PLUGIN", plugins, "plug-in files")->required();

    CLI::App* calc = app.add_subcommand("calc", "one call of Calc");
    std::string volumeValue = "1000";
    calc->add_option("PLUGIN", plugin, "plug-in file")->required();
    calc->add_option("--volume", volumeValue, "volume")->capture_default_str();
    calc->add_option("--integer", integer, "integerValue (a roundabout's diameter, the Akcelik capacity term)")
        ->capture_default_str();
    inputs.Add(calc);

    CLI::App* sweep = app.add_subcommand("sweep", "the curve(s) as CSV");
    sweep->add_option("PLUGIN", plugin, "plug-in file")->required();
    sweep->add_option("--volume", volume, "volumes FROM:TO:STEP")->required();
    sweep->add_option("--integer", integer, "integerValue: one, a list 13,22,23 or a range 12:41")
        ->capture_default_str();
    sweep->add_option("-o,--output", output, "CSV file (default: standard output)");
    inputs.Add(sweep);

    CLI::App* plot = app.add_subcommand("plot", "curves of plug-ins as an SVG chart");
    std::string points = "1000", yMin, yMax, title, integerLabel = "integerValue";
    bool logY = false;
    plot->add_option("PLUGIN", plugins, "plug-in files")->required();
    plot->add_option("--volume", volume, "volumes FROM:TO")->required();
    plot->add_option("--integer", integer, "integerValue: one, a list or a range FROM:TO, one curve each")
        ->capture_default_str();
    plot->add_option("-o,--output", output, "SVG file")->required();
    plot->add_option("--points", points, "points per curve")->capture_default_str();
    plot->add_flag("--log", logY, "logarithmic impedance axis");
    plot->add_option("--y-min", yMin, "lower end of the impedance axis");
    plot->add_option("--y-max", yMax, "upper end of the impedance axis");
    plot->add_option("--title", title, "chart title (default: the plug-ins' names)");
    plot->add_option("--integer-label", integerLabel, "what the legend calls integerValue, e.g. diameter")
        ->capture_default_str();
    inputs.Add(plot);

    CLI::App* check = app.add_subcommand("check", "jumps, falls, NaN, infinite and out-of-range stretches");
    std::string steps = "20000";
    check->add_option("PLUGIN", plugin, "plug-in file")->required();
    check->add_option("--volume", volume, "volumes FROM:TO")->required();
    check->add_option("--integer", integer, "integerValue: one, a list or a range FROM:TO")
        ->capture_default_str();
    check->add_option("--steps", steps, "grid intervals per curve before narrowing")->capture_default_str();
    inputs.Add(check);

    CLI::App* golden = app.add_subcommand("golden", "write a table of inputs and exact results");
    golden->add_option("PLUGIN", plugin, "plug-in file")->required();
    golden->add_option("-o,--output", output, "golden file")->required();

    CLI::App* verify = app.add_subcommand("verify", "compare a plug-in with a golden file");
    std::string goldenFile;
    verify->add_option("PLUGIN", plugin, "plug-in file")->required();
    verify->add_option("FILE", goldenFile, "golden file")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "vdfhost: " << e.what() << " (vdfhost --help)\n";
        return 2;
    }

    if (info->parsed())
        return Info(plugins);
    if (calc->parsed()) {
        talvo::CalcInputs in = inputs.Parse();
        in.volume = DoubleOption("--volume", volumeValue);
        in.integerValue = IntOption("--integer", integer);
        return Calc(plugin, in);
    }
    if (sweep->parsed()) {
        const talvo::CalcInputs in = inputs.Parse();
        const Range v = RangeOption("--volume", volume, true);
        return Sweep(plugin, in, v, IntListOption("--integer", integer, maxIntegers), output);
    }
    if (plot->parsed()) {
        PlotSettings s;
        s.inputs = inputs.Parse();
        const Range v = RangeOption("--volume", volume, false);
        s.from = v.from;
        s.to = v.to;
        s.integers = IntListOption("--integer", integer, 16);
        s.points = IntOption("--points", points);
        if (s.points < 2 || s.points > 100000)
            throw UsageError("--points: " + points + " is not between 2 and 100000");
        if (plugins.size() * s.integers.size() > 16)
            throw UsageError("more than 16 curves in one chart");
        s.logY = logY;
        if ((s.hasYMin = !yMin.empty()))
            s.yMin = DoubleOption("--y-min", yMin);
        if ((s.hasYMax = !yMax.empty()))
            s.yMax = DoubleOption("--y-max", yMax);
        for (double* y : {s.hasYMin ? &s.yMin : nullptr, s.hasYMax ? &s.yMax : nullptr})
            if (y && (!std::isfinite(*y) || (logY && *y <= 0)))
                throw UsageError("the impedance axis limits must be finite" +
                                 std::string(logY ? " and positive on a log scale" : ""));
        if (s.hasYMin && s.hasYMax && !(s.yMin < s.yMax))
            throw UsageError("--y-min must be below --y-max");
        s.title = title;
        s.integerLabel = integerLabel;
        std::vector<std::unique_ptr<talvo::Plugin>> loaded;
        std::vector<const talvo::Plugin*> pointers;
        for (const std::string& path : plugins) {
            loaded.push_back(Load(path));
            pointers.push_back(loaded.back().get());
        }
        std::ostringstream svg;
        WritePlot(pointers, s, svg);
        Output(output, svg.str());
        return 0;
    }
    if (check->parsed()) {
        CheckSettings s;
        s.inputs = inputs.Parse();
        const Range v = RangeOption("--volume", volume, false);
        s.from = v.from;
        s.to = v.to;
        s.integers = IntListOption("--integer", integer, maxIntegers);
        s.steps = IntOption("--steps", steps);
        if (s.steps < 100 || s.steps > 1000000)
            throw UsageError("--steps: " + steps + " is not between 100 and 1000000");
        const std::unique_ptr<talvo::Plugin> p = Load(plugin);
        return CheckCurves(*p, s, std::cout) == 0 ? 0 : 1;
    }
    if (golden->parsed()) {
        const std::unique_ptr<talvo::Plugin> p = Load(plugin);
        std::ostringstream text;
        WriteGolden(*p, text);
        Output(output, text.str());
        return 0;
    }
    if (verify->parsed()) {
        const std::unique_ptr<talvo::Plugin> p = Load(plugin);
        return VerifyGolden(*p, goldenFile, std::cout) == 0 ? 0 : 1;
    }
    return 2;
}

} // namespace
} // namespace vdfhost

int main(int argc, char** argv)
{
    try {
        return vdfhost::Run(argc, argv);
    } catch (const std::exception& e) {
        std::cout << std::flush;
        std::cerr << "vdfhost: " << e.what() << "\n";
        return 2;
    }
}
