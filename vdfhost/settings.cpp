#include "settings.h"

#include "facts.h"
#include "grid.h"

namespace vdfhost {

void InputOption::Register(CLI::App& app, const std::string& help)
{
    const std::string byPlugin = DefaultsByPlugin(argument_);
    if (byPlugin.empty())
        option_ = app.add_option(flag_, text_, help)->default_str(DefaultText(nullptr, argument_));
    else
        option_ = app.add_option(flag_, text_, help + "; default " + byPlugin)
                      ->default_str("by plug-in");
}

std::string InputOption::Text(const talvo::PluginFact* fact) const
{
    return option_ && option_->count() > 0 ? text_ : DefaultText(fact, argument_);
}

void FixedInputOptions::Register(CLI::App& app)
{
    divisor_.Register(app, "volumeDivisor, divides the volume");
    capacity_.Register(app, "capacity");
    baseTime_.Register(app, "baseTime, added to the delay");
    period_.Register(app, "periodLength, in hours");
    delay_.Register(app, "delayParameter");
}

talvo::CalcInputs FixedInputOptions::Parse(const talvo::PluginFact* fact) const
{
    talvo::CalcInputs in;
    in.volume = DoubleOption("volume", DefaultText(fact, "volume"));
    in.integerValue = IntOption("integerValue", DefaultText(fact, "integerValue"));
    in.volumeDivisor = divisor_.Double(fact);
    in.capacity = capacity_.Double(fact);
    in.baseTime = baseTime_.Double(fact);
    in.periodLength = period_.Double(fact);
    in.delayParameter = delay_.Double(fact);
    return in;
}

void CurveOptions::Register(CLI::App& app, const std::string& volumeHelp,
                            const std::string& integerHelp)
{
    app.add_option("--volume", volume_, volumeHelp)->required();
    integer_.Register(app, integerHelp);
    fixed_.Register(app);
}

CurveSettings CurveOptions::Parse(const talvo::PluginFact* fact, size_t maxIntegers) const
{
    CurveSettings s;
    s.inputs = fixed_.Parse(fact);
    s.volumes = RangeOption("--volume", volume_);
    s.integers = IntListOption(integer_.flag(), integer_.Text(fact), maxIntegers);
    return s;
}

Range CurveOptions::Span(const Range& volumes, const std::string& command, size_t points,
                         size_t maxPoints, size_t& count) const
{
    if (volumes.from == volumes.to)
        throw UsageError("--volume: " + Quoted(volume_) + " is one value; " + command +
                         " needs a range FROM:TO");
    const Grid g = MakeGrid("--volume", volume_, volumes, points, maxPoints);
    count = g.count;
    return {g.from, g[g.count - 1], g.step};
}

} // namespace vdfhost
