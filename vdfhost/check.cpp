// vdfhost check PLUGIN --volume FROM:TO: every jump, fall, NaN, infinity and out-of-range stretch
// of the curves, narrowed to neighbouring doubles; exit status 1 when it finds any.
#include "command.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "typed_value.h"
#include "output.h"
#include "curve_check.h"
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
        curves_.Register(app, "volumes FROM:TO or FROM:TO:STEP (the grid before narrowing)",
                         "integerValue, one, a list or a range FROM:TO: " +
                             MeaningHelp("integerValue"));
        stepsOption_ = app.add_option("--steps", steps_, "grid intervals per curve before narrowing")
                           ->capture_default_str();
        pointsOption_ = app.add_option("--points", points_, "grid points per curve (--steps + 1)");
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        CheckSettings s;
        s.curves = curves_.Parse(p->fact(), maxIntegers);
        s.steps = GridSteps(s.curves.volumes);
        Output out("-");
        const int findings = CheckCurves(*p, s, out.stream());
        out.Finish();
        return findings == 0 ? exitDone : exitFound;
    }

private:
    // The grid: --steps, --points or the range's STEP, one of them; `volumes` ends on its grid.
    int GridSteps(Range& volumes) const
    {
        const int steps = IntOption("steps", steps_);
        if (steps < minSteps || steps > maxSteps)
            throw UsageError("--steps: " + steps_ + " is not between " +
                             std::to_string(minSteps) + " and " + std::to_string(maxSteps));
        const bool byPoints = pointsOption_->count() > 0, byStep = volumes.step > 0.0;
        if (stepsOption_->count() > 0 && (byPoints || byStep))
            throw UsageError("--steps and " + std::string(byPoints ? "--points" : "a STEP in --volume") +
                             " both set the grid: keep one");
        const int given = byPoints ? IntOption("points", points_) : 0;
        if (byPoints && given < 2)
            throw UsageError("--points: " + points_ + " is below 2");
        const size_t points = byPoints ? static_cast<size_t>(given)
                              : byStep ? 0 : static_cast<size_t>(steps) + 1;
        size_t count = 0;
        volumes = curves_.Span(volumes, "check", points, maxSteps + 1, count);
        if (count - 1 < static_cast<size_t>(minSteps))
            throw UsageError("--volume: a grid of " + std::to_string(count - 1) +
                             " steps; check needs at least " + std::to_string(minSteps));
        return static_cast<int>(count - 1);
    }

    std::string plugin_, steps_ = "20000", points_;
    CurveOptions curves_;
    CLI::Option* stepsOption_ = nullptr;
    CLI::Option* pointsOption_ = nullptr;
};

} // namespace

extern const CommandEntry checkCommand = {
    "check", "jumps, falls, NaN, infinite and out-of-range stretches",
    [] { return std::unique_ptr<Command>(new Check); }};

} // namespace vdfhost
