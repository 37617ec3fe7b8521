// vdfhost sweep PLUGIN... --volume FROM:TO:STEP (or FROM:TO --points N, or one value): the curves
// as CSV (the host library's, sweep_csv.h), with the exact bits of every result, one row a call,
// written as they come; with several plug-ins a first column names each row's; --decimal ,
// writes decimal commas and ';' between the fields.
#include "command.h"
#include "plugin_facts.h"
#include "grid.h"
#include "notation.h"
#include "numbers.h"
#include "output.h"
#include "settings.h"
#include "sweep_csv.h"

namespace vdfhost {
namespace {

constexpr size_t maxIntegers = 1000;

class Sweep : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugins_, "plug-in files (several: a plugin column)")->required();
        curves_.Register(app, "volumes FROM:TO:STEP, FROM:TO with --points, or one value",
                         "integerValue, one, a list 13,22,23 or a range 12:41: " +
                             MeaningHelp("integerValue"));
        app.add_option("--points", points_, "values from FROM to TO, both included");
        app.add_option("-o,--output", output_, "CSV file (default: standard output)");
        app.add_option("--decimal", decimal_, ". or ,: the decimal mark (with ',' the fields are separated by ';')");
    }

    int Run() override
    {
        std::vector<std::unique_ptr<talvo::Plugin>> loaded;
        std::vector<CurveSettings> curves; // each plug-in with its own defaults
        size_t rows = 0;
        for (const std::string& path : plugins_) {
            loaded.push_back(LoadPlugin(path));
            curves.push_back(curves_.Parse(loaded.back()->fact(), maxIntegers));
            rows += curves.back().integers.size();
        }
        const int points = points_.empty() ? 0 : IntOption("--points", points_);
        if (!points_.empty() && points < 1)
            throw UsageError("--points: " + points_ + " is below 1");
        const Grid g = MakeGrid("--volume", curves_.volumeText(), curves.front().volumes,
                                static_cast<size_t>(points), maxSweepRows);
        if (!(static_cast<double>(g.count) * static_cast<double>(rows) <=
              static_cast<double>(maxSweepRows)))
            throw UsageError("--volume: a sweep of more than " + std::to_string(maxSweepRows) +
                             " rows; take a larger step");
        NotationOptions notation;
        if (!decimal_.empty())
            DecimalOption(notation, decimal_);
        const char decimal = notation.decimal ? notation.decimal : '.';
        Output out(output_, plugins_);
        const bool several = loaded.size() > 1;
        out.stream() << SweepHeader(several, decimal);
        std::string row;
        for (size_t k = 0; k < loaded.size(); ++k) {
            talvo::CalcInputs in = curves[k].inputs;
            for (int32_t integer : curves[k].integers)
                for (size_t i = 0; i < g.count; ++i) {
                    in.integerValue = integer;
                    in.volume = g[i];
                    row.clear();
                    AppendSweepRow(row, g, in, loaded[k]->calc(in),
                                   several ? loaded[k]->id().c_str() : nullptr, decimal);
                    out.stream() << row;
                }
        }
        out.Finish();
        return exitDone;
    }

private:
    std::vector<std::string> plugins_;
    std::string output_, points_, decimal_;
    CurveOptions curves_;
};

} // namespace

extern const CommandEntry sweepCommand = {
    "sweep", "the curve(s) as CSV", [] { return std::unique_ptr<Command>(new Sweep); }};

} // namespace vdfhost
