// The dense input set of one plug-in, the calls `compare` makes and dense golden files record:
// derived from the plug-in's facts in plugins/plugin_list.h, the same on every target (integer
// arithmetic and single IEEE double operations only), each row computed from its index so that
// threads and blocks can start anywhere.
//
// Rows 0 .. fixedRows() - 1 are a fixed part: every integerValue of a bounded domain with the
// ones outside it and the 32-bit extremes, each over a spread of volumes; every volume switch
// point with its 32 neighbouring doubles on each side; each read argument in turn at zeros of
// both signs, subnormals, the smallest and largest normals, infinities and NaNs; rows of random
// bit patterns. The rest are dense curves, two or more for each integer value, of 4096 to 65536
// volumes each, evenly spaced from the lower end of the plug-in's volume range to a fiftieth past
// its upper end (the roundabouts' ranges reach past their out-of-range edges), each curve at its own offset so that no two curves share a volume,
// over every integerValue of the domain (or typical values of an unbounded one) and typical
// values of the other read arguments.
#ifndef TALVO_INPUT_SET_H
#define TALVO_INPUT_SET_H

#include "plugin.h"
#include "plugin_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

class InputSet {
public:
    // Dense golden files record the generator's version and seed; a file of another version is
    // refused rather than read against different inputs.
    static constexpr int kVersion = 1;
    static constexpr uint64_t kSeed = 0x7a1e0c0ffee5eedu;
    static constexpr uint64_t kMinPointsPerCurve = 4096, kMaxPointsPerCurve = 65536;

    // Throws Refusal when `rows` is below what the fixed part and one curve need.
    InputSet(const talvo::PluginFact& fact, uint64_t rows, uint64_t seed = kSeed);

    uint64_t size() const { return rows_; }
    uint64_t fixedRows() const { return fixed_.size(); }
    uint64_t minimumRows() const { return fixed_.size() + kMinPointsPerCurve; }
    talvo::CalcInputs Row(uint64_t i) const;

private:
    struct Argument {
        double talvo::CalcInputs::*field;
        std::vector<double> typical;      // the values dense curves cycle through
    };
    void AddIntegerEdges();
    void AddSwitchPoints();
    void AddSpecialValues();
    void AddRandomRows();
    std::vector<double> SpreadVolumes(size_t count) const;

    const talvo::PluginFact& fact_;
    uint64_t rows_, seed_;
    talvo::CalcInputs base_;            // the defaults, the plug-in's where it reads them
    std::vector<Argument> arguments_;   // the read doubles other than volume
    bool readsInteger_ = false;
    int32_t integerMin_ = 0, integerMax_ = 0;
    std::vector<int32_t> curveIntegers_;
    double volumeLow_ = 0.0, volumeHigh_ = 0.0;
    uint64_t pointsPerCurve_ = kMinPointsPerCurve;
    std::vector<talvo::CalcInputs> fixed_;
};

// The inputs of a row that the plug-in reads (all seven when `fact` is null), each in decimal
// (shortest round trip) and hex: "volume 1549.09 (0x1.8343d70a3d70ap+10), integerValue 20, ..."
std::string DescribeRow(const talvo::PluginFact* fact, const talvo::CalcInputs& in);

// A result in decimal and hex, a NaN with its bits: "12.636576199511612 (0x1.94607c5f1a9b6p+3)",
// "nan (0x7ff8000000000000)".
std::string DescribeResult(double v);

} // namespace talvo

#endif
