// vdfhost calc PLUGIN: one call of Calc, the result as the shortest decimal and as a hex float.
#include "command.h"
#include "curve.h"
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
        app.add_option("--volume", volume_, "volume")->capture_default_str();
        app.add_option("--integer", integer_,
                       "integerValue (a roundabout's diameter, the Akcelik capacity term)")
            ->capture_default_str();
        fixed_.Register(app);
    }

    int Run() override
    {
        talvo::CalcInputs in = fixed_.Parse();
        in.volume = DoubleOption("--volume", volume_);
        in.integerValue = IntOption("--integer", integer_);
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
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
    std::string plugin_, volume_ = "1000", integer_ = "20";
    FixedInputOptions fixed_;
};

} // namespace

extern const CommandEntry calcCommand = {
    "calc", "one call of Calc", [] { return std::unique_ptr<Command>(new Calc); }};

} // namespace vdfhost
