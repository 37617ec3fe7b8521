// vdfhost calc PLUGIN: one call of Calc, the result as the shortest decimal and as a hex float,
// then its derivative with respect to each continuous input the plug-in reads, from the same
// body in the host library (calculus.h), each the same two ways.
#include "calculus.h"
#include "command.h"
#include "curve.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "output.h"
#include "result_status.h"
#include "settings.h"

#include <cmath>

#include <iostream>
#include <vector>

namespace vdfhost {
namespace {

// The flag a modeller knows an argument by: the plug-in's alias where it is an option.
std::string FlagOf(const InputOption& o, const talvo::ArgumentFact& a)
{
    return a.alias == o.argument() ? o.flag() : std::string("--") + a.alias;
}

// What a modeller should know of this call: an option that changes nothing, a default taken for
// an attribute of the junction or one whose meaning depends on the plug-in, a result that is a
// sign of bad input.
std::vector<std::string> Notes(const talvo::Plugin& p, const talvo::PluginFact* fact,
                               const std::vector<const InputOption*>& options,
                               const talvo::CalcInputs& in, double r)
{
    std::vector<std::string> notes;
    for (const InputOption* o : options) {
        const talvo::ArgumentFact* a = FindArgument(fact, o->argument());
        if (fact && !a && o->Given())
            notes.push_back(p.id() + " does not read " + o->argument() + ": " + o->flag() +
                            " changes nothing");
        if (!a || o->Given())
            continue;
        const std::string unit = *a->unit ? std::string(" [") + a->unit + "]" : "";
        const std::string as = a->alias == o->argument() ? "" : " as " + std::string(a->alias) + unit;
        if (a->describes == talvo::Describes::Junction || !DefaultsByPlugin(o->argument()).empty())
            notes.push_back(FlagOf(*o, *a) + " not given: " + p.id() + " reads " + o->argument() +
                            as + " and takes its default " + a->defaultText + (as.empty() ? unit : ""));
    }
    const talvo::ResultStatus status = StatusOf(r, fact, in.baseTime);
    if (status != talvo::ResultStatus::Ok)
        notes.push_back(std::string("the result is ") + FactOf(status).label + ": " +
                        FactOf(status).meaning);
    return notes;
}

// "d/dvolume         0.036...  0x1.2...p-5", one line per read double in the shown order (nan
// for an out-of-range result); the notes say where the derivatives are one-sided or missing.
void WriteDerivatives(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double r,
                      std::ostream& os, std::vector<std::string>& notes)
{
    talvo::Derivatives d;
    if (!fact || !talvo::Differentiate(*fact, in, d)) {
        notes.push_back("no derivatives: the host library does not carry this plug-in's body");
        return;
    }
    if (HexBits(d.value) != HexBits(r) && !(std::isnan(d.value) && std::isnan(r))) {
        notes.push_back("no derivatives: the host library's body gives " + Shortest(d.value) +
                        ", the plug-in file " + Shortest(r) + " (not the body of its list entry)");
        return;
    }
    for (const talvo::ReadInput& c : talvo::readInputs) {
        const int k = talvo::SlopeIndex(c.name);
        if (k < 0 || !FindArgument(fact, c.name))
            continue;
        const std::string label = std::string("d/d") + c.name;
        os << label << std::string(label.size() < 18 ? 18 - label.size() : 1, ' ')
           << Shortest(d.slope[k]) << "  " << HexFloat(d.slope[k]) << "\n";
    }
    if (d.atSwitchPoint && r != OutOfRangeImpedance)
        notes.push_back("volume " + Shortest(in.volume) + " is where the curve changes: the "
                        "derivatives are one-sided, those of the piece the result belongs to");
}

class Calc : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        volume_.Register(app, "volume: " + MeaningHelp("volume"));
        integer_.Register(app, "integerValue: " + MeaningHelp("integerValue"));
        fixed_.Register(app);
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        const talvo::PluginFact* fact = p->fact();
        talvo::CalcInputs in = fixed_.Parse(fact);
        in.*volume_.input().real = volume_.Double(fact);
        in.*integer_.input().integer = integer_.Int(fact);
        const double r = p->calc(in);
        Output out("-");
        out.stream() << p->id() << ": Calc(" << DescribeInputs(fact, in, Shortest) << ")\n"
                     << "result  " << Shortest(r) << "\n"
                     << "hex     " << HexFloat(r) << "\n";
        if (r == OutOfRangeImpedance)
            out.stream() << "OutOfRangeImpedance: the inputs lie outside the function's domain\n";
        std::vector<std::string> slopeNotes;
        WriteDerivatives(fact, in, r, out.stream(), slopeNotes);
        out.Finish();
        std::vector<const InputOption*> options = fixed_.Options();
        options.insert(options.begin(), {&volume_, &integer_});
        for (const std::string& note : Notes(*p, fact, options, in, r))
            std::cerr << "vdfhost: note: " << note << "\n";
        for (const std::string& note : slopeNotes)
            std::cerr << "vdfhost: note: " << note << "\n";
        return exitDone;
    }

private:
    std::string plugin_;
    InputOption volume_ = MakeInputOption("volume"), integer_ = MakeInputOption("integerValue");
    FixedInputOptions fixed_;
};

} // namespace

extern const CommandEntry calcCommand = {
    "calc", "one call of Calc", [] { return std::unique_ptr<Command>(new Calc); }};

} // namespace vdfhost
