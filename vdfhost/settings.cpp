#include "settings.h"

#include "curve.h"

namespace vdfhost {

void FixedInputOptions::Register(CLI::App& app)
{
    app.add_option("--divisor", divisor, "volumeDivisor, divides the volume")->capture_default_str();
    app.add_option("--capacity", capacity, "capacity")->capture_default_str();
    app.add_option("--base-time", baseTime, "baseTime, added to the delay")->capture_default_str();
    app.add_option("--period", period, "periodLength, in hours")->capture_default_str();
    app.add_option("--delay-param", delay, "delayParameter")->capture_default_str();
}

talvo::CalcInputs FixedInputOptions::Parse() const
{
    talvo::CalcInputs in = DefaultInputs();
    in.volumeDivisor = DoubleOption("--divisor", divisor);
    in.capacity = DoubleOption("--capacity", capacity);
    in.baseTime = DoubleOption("--base-time", baseTime);
    in.periodLength = DoubleOption("--period", period);
    in.delayParameter = DoubleOption("--delay-param", delay);
    return in;
}

void CurveOptions::Register(CLI::App& app, const std::string& volumeHelp,
                            const std::string& integerHelp)
{
    app.add_option("--volume", volume, volumeHelp)->required();
    app.add_option("--integer", integer, integerHelp)->capture_default_str();
    fixed.Register(app);
}

CurveSettings CurveOptions::Parse(bool withStep, size_t maxIntegers) const
{
    CurveSettings s;
    s.inputs = fixed.Parse();
    s.volumes = RangeOption("--volume", volume, withStep);
    s.integers = IntListOption("--integer", integer, maxIntegers);
    return s;
}

} // namespace vdfhost
