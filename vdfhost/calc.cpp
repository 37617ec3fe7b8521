// vdfhost calc PLUGIN: one call of Calc, the result as the shortest decimal and as a hex float.
#include "command.h"
#include "curve.h"
#include "facts.h"
#include "numbers.h"
#include "output.h"
#include "settings.h"

namespace vdfhost {
namespace {

std::string Describe(const talvo::CalcInputs& in)
{
    return "volume " + Shortest(in.volume) + ", volumeDivisor " + Shortest(in.volumeDivisor) +
           ", integerValue " + std::to_string(in.integerValue) + ", capacity " +
           Shortest(in.capacity) + ", baseTime " + Shortest(in.baseTime) + ", periodLength " +
           Shortest(in.periodLength) + ", delayParameter " + Shortest(in.delayParameter);
}

class Calc : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        volume_.Register(app, "volume");
        integer_.Register(app, "integerValue: " + MeaningHelp("integerValue"));
        fixed_.Register(app);
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        const talvo::PluginFact* fact = FindFact(p->id());
        talvo::CalcInputs in = fixed_.Parse(fact);
        in.volume = volume_.Double(fact);
        in.integerValue = integer_.Int(fact);
        const double r = p->calc(in);
        Output out("-");
        out.stream() << p->id() << ": Calc(" << Describe(in) << ")\n"
                     << "result  " << Shortest(r) << "\n"
                     << "hex     " << HexFloat(r) << "\n";
        if (r == OutOfRangeImpedance)
            out.stream() << "OutOfRangeImpedance: the inputs lie outside the function's domain\n";
        out.Finish();
        return exitDone;
    }

private:
    std::string plugin_;
    InputOption volume_{"--volume", "volume"}, integer_{"--integer", "integerValue"};
    FixedInputOptions fixed_;
};

} // namespace

extern const CommandEntry calcCommand = {
    "calc", "one call of Calc", [] { return std::unique_ptr<Command>(new Calc); }};

} // namespace vdfhost
