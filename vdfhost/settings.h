// The settings that several commands share, registered and parsed in one place: the read inputs
// that stay fixed along a curve (volumeDivisor, capacity, baseTime, periodLength,
// delayParameter) and the curves themselves (a volume range and a list of integer values).
// What the user leaves out takes the plug-in's default from the list of the plug-ins.
#ifndef VDFHOST_SETTINGS_H
#define VDFHOST_SETTINGS_H

#include "numbers.h"
#include "plugin.h"
#include "plugin_list.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vdfhost {

// One option that sets a read input of Calc: what the user typed, or the plug-in's default.
class InputOption {
public:
    InputOption(std::string flag, std::string argument)
        : flag_(std::move(flag)), argument_(std::move(argument))
    {
    }
    void Register(CLI::App& app, const std::string& help);
    // `fact` may be null: a plug-in the list does not hold.
    std::string Text(const talvo::PluginFact* fact) const;
    double Double(const talvo::PluginFact* fact) const { return DoubleOption(flag_, Text(fact)); }
    int32_t Int(const talvo::PluginFact* fact) const { return IntOption(flag_, Text(fact)); }
    const std::string& flag() const { return flag_; }
    const std::string& argument() const { return argument_; }
    bool Given() const { return option_ && option_->count() > 0; } // on the command line

private:
    std::string flag_, argument_, text_;
    CLI::Option* option_ = nullptr;
};

// The fixed read inputs.
class FixedInputOptions {
public:
    void Register(CLI::App& app);
    // Every read input for the plug-in; volume and integerValue at its defaults.
    talvo::CalcInputs Parse(const talvo::PluginFact* fact) const;
    std::vector<const InputOption*> Options() const
    {
        return {&divisor_, &capacity_, &baseTime_, &period_, &delay_};
    }

private:
    InputOption divisor_{"--divisor", "volumeDivisor"}, capacity_{"--capacity", "capacity"},
        baseTime_{"--base-time", "baseTime"}, period_{"--period", "periodLength"},
        delay_{"--delay-param", "delayParameter"};
};

// What curve commands evaluate for one plug-in: each integer value over a volume range, the
// rest fixed.
struct CurveSettings {
    talvo::CalcInputs inputs;
    Range volumes;
    std::vector<int32_t> integers;
};

// --volume FROM:TO[:STEP], --integer LIST and the fixed inputs.
class CurveOptions {
public:
    // `volumeHelp` and `integerHelp` say what the command makes of them.
    void Register(CLI::App& app, const std::string& volumeHelp, const std::string& integerHelp);
    // --volume a value or a range FROM:TO[:STEP]; at most `maxIntegers` integer values.
    CurveSettings Parse(const talvo::PluginFact* fact, size_t maxIntegers) const;
    // For commands that scan from FROM to TO (plot, check): the range as its grid ends, with the
    // number of values from its STEP or from `points` (0: not given) in `count`; a single value
    // is refused, naming `command`.
    Range Span(const Range& volumes, const std::string& command, size_t points, size_t maxPoints,
               size_t& count) const;
    const std::string& volumeText() const { return volume_; }

private:
    std::string volume_;
    InputOption integer_{"--integer", "integerValue"};
    FixedInputOptions fixed_;
};

} // namespace vdfhost

#endif
