// vdfhost check PLUGIN --volume FROM:TO: every jump, fall, NaN, infinity and out-of-range stretch
// of the curves, narrowed to neighbouring doubles; exit status 1 when it finds any.
#include "command.h"
#include "facts.h"
#include "numbers.h"
#include "output.h"
#include "scan.h"
#include "settings.h"

namespace vdfhost {
namespace {

constexpr size_t maxIntegers = 1000;
constexpr int minSteps = 100, maxSteps = 1000000;

class Check : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        curves_.Register(app, "volumes FROM:TO",
                         "integerValue, one, a list or a range FROM:TO: " +
                             MeaningHelp("integerValue"));
        app.add_option("--steps", steps_, "grid intervals per curve before narrowing")
            ->capture_default_str();
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        CheckSettings s;
        s.curves = curves_.Parse(FindFact(p->id()), false, maxIntegers);
        s.steps = IntOption("--steps", steps_);
        if (s.steps < minSteps || s.steps > maxSteps)
            throw UsageError("--steps: " + steps_ + " is not between " +
                             std::to_string(minSteps) + " and " + std::to_string(maxSteps));
        Output out("-");
        const int findings = CheckCurves(*p, s, out.stream());
        out.Finish();
        return findings == 0 ? exitDone : exitFound;
    }

private:
    std::string plugin_, steps_ = "20000";
    CurveOptions curves_;
};

} // namespace

extern const CommandEntry checkCommand = {
    "check", "jumps, falls, NaN, infinite and out-of-range stretches",
    [] { return std::unique_ptr<Command>(new Check); }};

} // namespace vdfhost
