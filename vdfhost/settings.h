// The settings that several commands share, registered and parsed in one place: the read inputs
// that stay fixed along a curve (volumeDivisor, capacity, baseTime, periodLength,
// delayParameter) and the curves themselves (a volume range and a list of integer values).
// What the user leaves out takes the plug-in's default from the list of the plug-ins.
#ifndef VDFHOST_SETTINGS_H
#define VDFHOST_SETTINGS_H

#include "library.h"
#include "curve.h"
#include "numbers.h"
#include "typed_value.h"
#include "plugin.h"
#include "plugin_list.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vdfhost {

// One option that sets a read input of Calc: what the user typed, or the plug-in's default. It
// answers to its own name (--divisor, --base-time), to Calc's name and to every plug-in's alias
// (--volumeDivisor, --t0, --diameter, --Q), as a table's columns do.
class InputOption {
public:
    explicit InputOption(const talvo::ReadInput& input)
        : input_(input), flag_(std::string("--") + input.option)
    {
    }
    void Register(CLI::App& app, const std::string& help);
    // `fact` may be null: a plug-in the list does not hold.
    std::string Text(const talvo::PluginFact* fact) const;
    double Double(const talvo::PluginFact* fact) const;
    int32_t Int(const talvo::PluginFact* fact) const;
    const std::string& flag() const { return flag_; }
    // The request's field it sets, as the library's refusals name it: the flag without "--".
    std::string field() const { return input_.option; }
    const talvo::ReadInput& input() const { return input_; }
    std::string argument() const { return input_.name; }
    bool Given() const { return option_ && option_->count() > 0; } // on the command line

private:
    const talvo::ReadInput& input_;
    std::string flag_, text_;
    CLI::Option* option_ = nullptr;
};

// The read inputs other than volume and integerValue, which stay fixed along a curve.
class FixedInputOptions {
public:
    FixedInputOptions();
    void Register(CLI::App& app);
    // Every read input for the plug-in; volume and integerValue at its defaults.
    talvo::CalcInputs Parse(const talvo::PluginFact* fact) const;
    std::vector<const InputOption*> Options() const;

private:
    std::vector<InputOption> options_;
};

// The option of the read input `name` (Calc's name).
InputOption MakeInputOption(const std::string& name);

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
    InputOption integer_ = MakeInputOption("integerValue");
    FixedInputOptions fixed_;
};

} // namespace vdfhost

#endif
