/*
 * Compares results bit for bit and collects those that differ. Classify sorts a pair into one
 * kind, Tally::Add counts it and keeps the row if it is among the kShown lowest, and Report prints
 * the total with Extent, then the kept rows through Show. Tallies filled separately can be joined
 * with Merge before reporting.
 */
#include "differences.h"

#include "bits.h"
#include "input_set.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace talvo {

Mismatch Classify(double want, double got)
{
    // Equal bits must be tested first: the same NaN pattern on both sides then counts as no
    // difference, and UlpDistance is reached only by two values that are not NaN.
    if (talvo::BitsOf(want) == talvo::BitsOf(got))
        return {};
    if (std::isnan(want) && std::isnan(got))
        return {Mismatch::NanPatterns, 0};
    if (std::isnan(want) || std::isnan(got))
        return {Mismatch::NanAgainstNumber, 0};
    return {Mismatch::Ulps, UlpDistance(want, got)};
}

std::string Describe(const Mismatch& m)
{
    switch (m.kind) {
    case Mismatch::Ulps: return std::to_string(m.ulps) + " ulp";
    case Mismatch::NanAgainstNumber: return "NaN against a number";
    case Mismatch::NanPatterns: return "two NaN patterns";
    case Mismatch::None: break;
    }
    return "the same";
}

std::string RowName(uint64_t row) { return "row " + std::to_string(row); }

void Tally::Add(uint64_t row, const talvo::CalcInputs& in, double want, double got)
{
    const Mismatch m = Classify(want, got);
    if (m.kind == Mismatch::None)
        return;
    ++count_;
    if (m.kind == Mismatch::Ulps)
        worstUlps_ = std::max(worstUlps_, m.ulps);
    nanAgainstNumber_ += m.kind == Mismatch::NanAgainstNumber;
    nanPatterns_ += m.kind == Mismatch::NanPatterns;
    // The size test comes first, so back() is not called on an empty list. Rows may arrive in any
    // order: with rows 1 to 9 and 20 kept, row 12 is inserted before 20, and 20 is then dropped.
    if (first_.size() < kShown || row < first_.back().row) {
        const Difference d{row, in, want, got, m};
        first_.insert(std::upper_bound(first_.begin(), first_.end(), d,
                                       [](const Difference& a, const Difference& b) { return a.row < b.row; }),
                      d);
        if (first_.size() > kShown)
            first_.pop_back();
    }
}

void Tally::Merge(const Tally& other)
{
    count_ += other.count_;
    worstUlps_ = std::max(worstUlps_, other.worstUlps_);
    nanAgainstNumber_ += other.nanAgainstNumber_;
    nanPatterns_ += other.nanPatterns_;
    // Each side holds its own kShown lowest rows, so the lowest of both together are among these
    // 20 at most, and cutting after the sort loses none of them.
    std::vector<Difference> all = first_;
    all.insert(all.end(), other.first_.begin(), other.first_.end());
    std::sort(all.begin(), all.end(), [](const Difference& a, const Difference& b) { return a.row < b.row; });
    if (all.size() > kShown)
        all.resize(kShown);
    first_ = all;
}

std::string Tally::Extent() const
{
    std::string text;
    // Still 0 when every difference involves a NaN, and the ulp part is then left out.
    if (worstUlps_ > 0)
        text += ", by up to " + std::to_string(worstUlps_) + " ulp";
    if (nanAgainstNumber_ > 0)
        text += ", " + std::to_string(nanAgainstNumber_) + " NaN against a number";
    if (nanPatterns_ > 0)
        text += ", " + std::to_string(nanPatterns_) + " with different NaN patterns";
    return text;
}

void Tally::Show(std::ostream& out, const talvo::PluginFact* fact, const std::string& wantName,
                 const std::string& gotName, std::string (*rowName)(uint64_t)) const
{
    for (const Difference& d : first_)
        out << "  " << rowName(d.row) << ": " << DescribeRow(fact, d.in) << "\n    " << wantName
            << " " << DescribeResult(d.want) << ", " << gotName << " " << DescribeResult(d.got)
            << ": " << Describe(d.how) << "\n";
    // count_ includes the rows not kept: 13 differences show ten, then "3 more".
    if (count_ > first_.size())
        out << "  ... and " << count_ - first_.size() << " more\n";
}

uint64_t Tally::Report(std::ostream& out, const talvo::PluginFact* fact, const std::string& wantName,
                       const std::string& gotName, std::string (*rowName)(uint64_t)) const
{
    if (count_ == 0) {
        out << "all identical\n";
        return 0;
    }
    out << count_ << " differ" << Extent() << "\n";
    Show(out, fact, wantName, gotName, rowName);
    return count_;
}

} // namespace talvo
