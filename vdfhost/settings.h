// The settings that several commands share, registered and parsed in one place: the read inputs
// that stay fixed along a curve (volumeDivisor, capacity, baseTime, periodLength,
// delayParameter) and the curves themselves (a volume range and a list of integer values).
#ifndef VDFHOST_SETTINGS_H
#define VDFHOST_SETTINGS_H

#include "numbers.h"
#include "plugin.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vdfhost {

// The fixed read inputs, as the user typed them.
struct FixedInputOptions {
    std::string divisor = "1", capacity = "1000", baseTime = "10", period = "0.25",
                delay = "0.5";

    void Register(CLI::App& app);
    // Every input parsed; volume and integerValue at their defaults.
    talvo::CalcInputs Parse() const;
};

// What curve commands evaluate: each integer value over a volume range, the rest fixed.
struct CurveSettings {
    talvo::CalcInputs inputs;
    Range volumes;
    std::vector<int32_t> integers;
};

// --volume FROM:TO[:STEP], --integer LIST and the fixed inputs, as typed.
struct CurveOptions {
    std::string volume, integer = "20";
    FixedInputOptions fixed;

    // `volumeHelp` and `integerHelp` say what the command makes of them.
    void Register(CLI::App& app, const std::string& volumeHelp, const std::string& integerHelp);
    // `withStep`: the range has a STEP; at most `maxIntegers` integer values.
    CurveSettings Parse(bool withStep, size_t maxIntegers) const;
};

} // namespace vdfhost

#endif
