// vdfhost plot PLUGIN... --volume FROM:TO -o FILE.svg: the curves of plug-ins as an SVG chart.
#include "chart.h"
#include "command.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "typed_value.h"
#include "output.h"
#include "settings.h"

#include <cmath>

namespace vdfhost {
namespace {

constexpr size_t maxCurves = 16;
constexpr int minPoints = 2, maxPoints = 100000;

class Plot : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugins_, "plug-in files")->required();
        curves_.Register(app, "volumes FROM:TO (with --points) or FROM:TO:STEP",
                         "integerValue, one, a list or a range FROM:TO, one curve each: " +
                             MeaningHelp("integerValue"));
        app.add_option("-o,--output", output_, "SVG file")->required();
        pointsOption_ = app.add_option("--points", points_, "points per curve")->capture_default_str();
        app.add_flag("--log", logY_, "logarithmic impedance axis");
        app.add_option("--y-min", yMin_, "lower end of the impedance axis");
        app.add_option("--y-max", yMax_, "upper end of the impedance axis");
        app.add_option("--title", title_, "chart title (default: the plug-ins' names)");
        app.add_option("--integer-label", integerLabel_,
                       "what the legend calls integerValue, e.g. diameter")
            ->capture_default_str();
    }

    int Run() override
    {
        std::vector<std::unique_ptr<talvo::Plugin>> loaded;
        std::vector<const talvo::Plugin*> pointers;
        for (const std::string& path : plugins_) {
            loaded.push_back(LoadPlugin(path));
            pointers.push_back(loaded.back().get());
        }
        const ChartSettings s = Parse(pointers);
        Output out(output_, plugins_);
        WriteChart(pointers, s, out.stream());
        out.Finish();
        return exitDone;
    }

private:
    ChartSettings Parse(const std::vector<const talvo::Plugin*>& plugins) const
    {
        ChartSettings s;
        size_t count = 0;
        for (const talvo::Plugin* p : plugins) {
            s.curves.push_back(curves_.Parse(p->fact(), maxCurves));
            count += s.curves.back().integers.size();
        }
        if (count > maxCurves)
            throw UsageError("more than " + std::to_string(maxCurves) + " curves in one chart");
        s.points = Points(s.curves);
        s.logY = logY_;
        if ((s.hasYMin = !yMin_.empty()))
            s.yMin = DoubleOption("y-min", yMin_);
        if ((s.hasYMax = !yMax_.empty()))
            s.yMax = DoubleOption("y-max", yMax_);
        for (const double* y : {s.hasYMin ? &s.yMin : nullptr, s.hasYMax ? &s.yMax : nullptr})
            if (y && (!std::isfinite(*y) || (logY_ && *y <= 0)))
                throw UsageError("the impedance axis limits must be finite" +
                                 std::string(logY_ ? " and positive on a log scale" : ""));
        if (s.hasYMin && s.hasYMax && !(s.yMin < s.yMax))
            throw UsageError("--y-min must be below --y-max");
        s.title = title_;
        s.integerLabel = integerLabel_;
        CheckAxes(s);
        return s;
    }

    // The points per curve: --points, or the range's STEP (both is a mistake); every curve's
    // volumes end on that grid.
    int Points(std::vector<CurveSettings>& curves) const
    {
        const int points = IntOption("points", points_);
        if (points < minPoints || points > maxPoints)
            throw UsageError("--points: " + points_ + " is not between " +
                             std::to_string(minPoints) + " and " + std::to_string(maxPoints));
        size_t count = 0;
        for (CurveSettings& c : curves) {
            const bool byStep = c.volumes.step > 0.0 && pointsOption_->count() == 0;
            c.volumes = curves_.Span(c.volumes, "plot", byStep ? 0 : static_cast<size_t>(points),
                                     maxPoints, count);
        }
        if (count < static_cast<size_t>(minPoints))
            throw UsageError("--volume: " + Quoted(curves_.volumeText()) + " gives fewer than " +
                             std::to_string(minPoints) + " points");
        return static_cast<int>(count);
    }

    std::vector<std::string> plugins_;
    std::string output_, points_ = "1000", yMin_, yMax_, title_, integerLabel_ = "integerValue";
    bool logY_ = false;
    CurveOptions curves_;
    CLI::Option* pointsOption_ = nullptr;
};

} // namespace

extern const CommandEntry plotCommand = {
    "plot", "curves of plug-ins as an SVG chart", [] { return std::unique_ptr<Command>(new Plot); }};

} // namespace vdfhost
