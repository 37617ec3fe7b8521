// Results that should be the same bits and are not, as compare and verify count and show them:
// how far apart two results are, and a tally of the differences with the first few kept.
#ifndef TALVO_DIFFERENCES_H
#define TALVO_DIFFERENCES_H

#include "plugin.h"
#include "plugin_list.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace talvo {

// How two results differ. Bits are compared with no tolerance: two NaNs with different bit
// patterns differ (every build returns one canonical NaN).
struct Mismatch {
    enum Kind { None, Ulps, NanAgainstNumber, NanPatterns } kind = None;
    uint64_t ulps = 0; // for Ulps: the distance in doubles (-0 and +0 are one apart)
};
Mismatch Classify(double want, double got);
std::string Describe(const Mismatch& m); // "8 ulp", "NaN against a number", "two NaN patterns"

struct Difference {
    uint64_t row = 0;
    talvo::CalcInputs in;
    double want = 0.0, got = 0.0;
    Mismatch how;
};

// "row 17": how compare and verify name a row of the dense input set.
std::string RowName(uint64_t row);

class Tally {
public:
    static constexpr size_t kShown = 10;
    void Add(uint64_t row, const talvo::CalcInputs& in, double want, double got);
    void Merge(const Tally& other);
    uint64_t count() const { return count_; }
    // ", by up to 8 ulp", with ", NaN against a number" / ", different NaN patterns" when seen.
    std::string Extent() const;
    // The first kShown differences in row order, one line each, then "... and N more".
    // `rowName` turns a row index into how the report names it ("row 17", "line 23").
    void Show(std::ostream& out, const talvo::PluginFact* fact, const std::string& wantName,
              const std::string& gotName, std::string (*rowName)(uint64_t)) const;
    // The tail of a report: "all identical", or "N differ" with the extent and Show; returns
    // count().
    uint64_t Report(std::ostream& out, const talvo::PluginFact* fact, const std::string& wantName,
                    const std::string& gotName, std::string (*rowName)(uint64_t)) const;

private:
    uint64_t count_ = 0, worstUlps_ = 0, nanAgainstNumber_ = 0, nanPatterns_ = 0;
    std::vector<Difference> first_; // sorted by row, at most kShown
};

} // namespace talvo

#endif
