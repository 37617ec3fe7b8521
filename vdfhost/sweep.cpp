// vdfhost sweep PLUGIN... --volume FROM:TO:STEP (or FROM:TO --points N, or one value): the curves
// as CSV (the host library's, sweep_csv.h), with the exact bits of every result, one row a call,
// written as they come; with several plug-ins a first column names each row's. --derivative ARG
// adds the result's derivative with respect to ARG and --integral the integral of the result
// over volume from 0 to the row's volume (calculus.h), each as the result is: shortest, hex and
// bits. --decimal , writes decimal commas and ';' between the fields.
#include "calculus.h"
#include "command.h"
#include "plugin_facts.h"
#include "grid.h"
#include "notation.h"
#include "numbers.h"
#include "typed_value.h"
#include "output.h"
#include "settings.h"
#include "sweep_csv.h"

#include <cmath>

namespace vdfhost {
namespace {

constexpr size_t maxIntegers = 1000;

// The file's result r must be the body's, bit for bit: else the body's derivatives and
// integrals are not the file's.
void CheckBody(const std::string& file, const talvo::PluginFact& fact, const talvo::CalcInputs& in,
               double r)
{
    talvo::Derivative body;
    talvo::Differentiate(fact, in, 0, body);
    if (HexBits(body.value) != HexBits(r) && !(std::isnan(body.value) && std::isnan(r)))
        throw UsageError(Quoted(file) + " (" + fact.id + ") gives " + Shortest(r) + " at volume " +
                         Shortest(in.volume) + ", the body of its list entry " +
                         Shortest(body.value) + ": the file computes otherwise, and the "
                         "derivatives and integrals of the body would not be its own");
}

// The slope index of --derivative's ARG: Calc's name or a given plug-in's own (J, t0, ...).
int SlopeOf(const std::string& arg, const std::vector<const talvo::PluginFact*>& facts)
{
    std::string name = arg;
    for (const talvo::PluginFact* f : facts)
        for (size_t a = 0; a < f->argumentCount; ++a)
            if (arg == f->arguments[a].alias)
                name = f->arguments[a].argument;
    const int k = talvo::SlopeIndex(name);
    if (k >= 0)
        return k;
    if (name == "integerValue")
        throw UsageError("--derivative " + arg + ": integerValue takes whole numbers only and has "
                         "no derivative");
    std::string names;
    for (int i = 0; i < talvo::slopeCount; ++i)
        names += (i ? ", " : "") + std::string(talvo::SlopeInput(i).name);
    throw UsageError("--derivative " + Quoted(arg) + ": not an argument with a derivative (" + names +
                     ", or a plug-in's own name for one)");
}

class Sweep : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugins_, "plug-in files (several: a plugin column)")->required();
        curves_.Register(app, "volumes FROM:TO:STEP, FROM:TO with --points, or one value",
                         "integerValue, one, a list 13,22,23 or a range 12:41: " +
                             MeaningHelp("integerValue"));
        app.add_option("--points", points_, "values from FROM to TO, both included");
        app.add_option("--derivative", derivatives_,
                       "ARG: add the derivative of the result with respect to ARG (repeat for several)")
            ->allow_extra_args(false);
        app.add_flag("--integral", extras_.integral,
                     "add the integral of the result over volume from 0 to the row's volume, with its status");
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
        const int points = points_.empty() ? 0 : IntOption("points", points_);
        if (!points_.empty() && points < 1)
            throw UsageError("--points: " + points_ + " is below 1");
        const Grid g = MakeGrid("volume", curves_.volumeText(), curves.front().volumes,
                                static_cast<size_t>(points), maxSweepRows);
        if (!(static_cast<double>(g.count) * static_cast<double>(rows) <=
              static_cast<double>(maxSweepRows)))
            throw UsageError("--volume: a sweep of more than " + std::to_string(maxSweepRows) +
                             " rows; take a larger step");
        Bodies(loaded, curves, g);
        NotationOptions notation;
        if (!decimal_.empty())
            DecimalOption(notation, decimal_);
        const char decimal = notation.decimal ? notation.decimal : '.';
        Output out(output_, plugins_);
        const bool several = loaded.size() > 1;
        out.stream() << SweepHeader(several, decimal, extras_);
        std::string row;
        for (size_t k = 0; k < loaded.size(); ++k) {
            talvo::CalcInputs in = curves[k].inputs;
            for (int32_t integer : curves[k].integers)
                for (size_t i = 0; i < g.count; ++i) {
                    in.integerValue = integer;
                    in.volume = g[i];
                    row.clear();
                    const double r = loaded[k]->calc(in);
                    if (!extras_.slopes.empty() || extras_.integral)
                        CheckBody(plugins_[k], *loaded[k]->fact(), in, r);
                    AppendSweepRow(row, g, in, r, several ? loaded[k]->id().c_str() : nullptr, decimal,
                                   loaded[k]->fact(), extras_);
                    out.stream() << row;
                }
        }
        out.Finish();
        return exitDone;
    }

private:
    // The extras' slopes; each plug-in's body where an extra is asked for, else a UsageError.
    // Each curve's first row is checked before anything is written (CheckBody).
    void Bodies(const std::vector<std::unique_ptr<talvo::Plugin>>& loaded,
                const std::vector<CurveSettings>& curves, const Grid& g)
    {
        if (derivatives_.empty() && !extras_.integral)
            return;
        std::vector<const talvo::PluginFact*> facts;
        for (size_t k = 0; k < loaded.size(); ++k) {
            const talvo::PluginFact* f = loaded[k]->fact();
            if (!f || !talvo::HasBody(*f))
                throw UsageError(std::string(derivatives_.empty() ? "--integral" : "--derivative") +
                                 ": " + Quoted(plugins_[k]) + " is no plug-in of the list, whose "
                                 "bodies the derivatives and integrals come from");
            facts.push_back(f);
            talvo::CalcInputs in = curves[k].inputs;
            in.volume = g[0];
            for (int32_t integer : curves[k].integers) {
                in.integerValue = integer;
                CheckBody(plugins_[k], *f, in, loaded[k]->calc(in));
            }
        }
        for (const std::string& d : derivatives_)
            extras_.slopes.push_back(SlopeOf(d, facts));
    }

    std::vector<std::string> plugins_, derivatives_;
    SweepExtras extras_;
    std::string output_, points_, decimal_;
    CurveOptions curves_;
};

} // namespace

extern const CommandEntry sweepCommand = {
    "sweep", "the curve(s) as CSV", [] { return std::unique_ptr<Command>(new Sweep); }};

} // namespace vdfhost
