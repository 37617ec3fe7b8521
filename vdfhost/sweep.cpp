// vdfhost sweep PLUGIN --volume FROM:TO:STEP: the curves as CSV, with the exact bits of every
// result, one row a call, written as they come.
#include "command.h"
#include "facts.h"
#include "numbers.h"
#include "output.h"
#include "settings.h"

namespace vdfhost {
namespace {

constexpr size_t maxSweepRows = 1000000;
constexpr size_t maxIntegers = 1000;

const char* const header =
    "volume,volumeDivisor,integerValue,capacity,baseTime,periodLength,delayParameter,"
    "result,result_hex,result_bits\n";

void WriteRow(const talvo::CalcInputs& in, double r, std::ostream& csv)
{
    csv << Shortest(in.volume) << "," << Shortest(in.volumeDivisor) << "," << in.integerValue
        << "," << Shortest(in.capacity) << "," << Shortest(in.baseTime) << ","
        << Shortest(in.periodLength) << "," << Shortest(in.delayParameter) << "," << Shortest(r)
        << "," << HexFloat(r) << "," << HexBits(r) << "\n";
}

class Sweep : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        curves_.Register(app, "volumes FROM:TO:STEP",
                         "integerValue, one, a list 13,22,23 or a range 12:41: " +
                             MeaningHelp("integerValue"));
        app.add_option("-o,--output", output_, "CSV file (default: standard output)");
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        const CurveSettings s = curves_.Parse(FindFact(p->id()), true, maxIntegers);
        const Range& v = s.volumes;
        const double intervals = (v.to - v.from) / v.step;
        if (!(intervals * s.integers.size() < maxSweepRows))
            throw UsageError("--volume: a sweep of more than " + std::to_string(maxSweepRows) +
                             " rows; take a larger step");
        const size_t n = static_cast<size_t>(intervals + 1e-9) + 1;
        Output out(output_, {plugin_});
        out.stream() << header;
        talvo::CalcInputs in = s.inputs;
        for (int32_t k : s.integers)
            for (size_t i = 0; i < n; ++i) {
                in.integerValue = k;
                in.volume = v.from + v.step * static_cast<double>(i);
                if (i + 1 == n && in.volume > v.to)
                    in.volume = v.to;
                WriteRow(in, p->calc(in), out.stream());
            }
        out.Finish();
        return exitDone;
    }

private:
    std::string plugin_, output_;
    CurveOptions curves_;
};

} // namespace

extern const CommandEntry sweepCommand = {
    "sweep", "the curve(s) as CSV", [] { return std::unique_ptr<Command>(new Sweep); }};

} // namespace vdfhost
