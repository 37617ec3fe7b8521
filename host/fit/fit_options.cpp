/*
 * Turns a finished fit into its two answers, a JSON object for programs and a short table for
 * people, without refitting anything. Both walk the parameters and the result's estimates side by
 * side by index, so the two vectors must come from the same fit in the same order. The JSON is
 * appended field by field in a fixed order, while the table's cells are all made first and
 * measured before a line is written.
 */
#include "fit_options.h"

#include "fit_digits.h"
#include "numbers.h"
#include "typed_value.h"
#include "plugin_facts.h"
#include "table_binding.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace talvo {

std::string FitJson(const std::string& id, const std::vector<FitParameter>& parameters,
                    const FitResult& result, const std::vector<Observation>* residuals)
{
    std::string s = "{\"plugin\": " + JsonString(id) + ", \"parameters\": {";
    for (size_t k = 0; k < parameters.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        // The interval is null as a whole when lo is NaN; hi is not tested, so a missing interval
        // must be marked in lo.
        s += (k ? ", " : "") + JsonString(parameters[k].input->name) + ": {\"estimate\": " +
             JsonNumber(e.estimate) + ", \"stderr\": " + JsonNumber(e.standardError) + ", \"ci95\": " +
             (std::isnan(e.lo) ? std::string("null") : "[" + JsonNumber(e.lo) + ", " + JsonNumber(e.hi) + "]") + "}";
    }
    s += "}, \"rmse\": " + JsonNumber(result.rmse) + ", \"r2\": " + JsonNumber(result.r2) +
         ", \"rows\": " + std::to_string(result.rows) + ", \"used\": " + std::to_string(result.used) +
         ", \"findings\": [";
    for (size_t i = 0; i < result.findings.size(); ++i)
        s += (i ? ", " : "") + JsonString(result.findings[i]);
    // A bootstrap replaces the intervals of the chosen method, so it is named here even when the
    // method still says wald or profile.
    s += "], \"status\": " + JsonString(FitStatusCode(result.fitStatus)) + ", \"dof\": " +
         std::to_string(result.dof) + ", \"evaluations\": " + std::to_string(result.evaluations) +
         ", \"loss\": " + JsonString(FitLossCode(result.method.loss)) + ", \"f_scale\": " +
         JsonNumber(result.method.fScale) + ", \"intervals\": " +
         JsonString(result.bootstrapped ? "bootstrap" : FitIntervalsCode(result.method.intervals)) +
         ", \"bounds\": {";
    for (size_t k = 0; k < parameters.size(); ++k)
        s += (k ? ", " : "") + JsonString(parameters[k].input->name) + ": [" + JsonNumber(parameters[k].lo) +
             ", " + JsonNumber(parameters[k].hi) + "]";
    // A cluster count of 0 means the rows were not clustered and is written as null.
    s += "}, \"clusters\": " +
         (result.clusters ? std::to_string(result.clusters) : std::string("null"));
    if (result.bootstrapped)
        s += ", \"resamples\": " + std::to_string(result.resamples);
    s += ", \"correlation\": [";
    for (size_t j = 0; j < result.correlation.size(); ++j) {
        s += j ? ", [" : "[";
        for (size_t k = 0; k < result.correlation[j].size(); ++k)
            s += (k ? ", " : "") + JsonNumber(result.correlation[j][k]);
        s += "]";
    }
    s += "]";
    // The list must hold the very rows that were fitted, in their order, since fitted and leftOut
    // are read at the same i. A row left out still takes its place, as null, so positions keep
    // matching the rows.
    if (residuals) {
        s += ", \"residuals\": [";
        for (size_t i = 0; i < residuals->size(); ++i)
            s += (i ? ", " : "") + (result.leftOut[i].empty() ? JsonNumber((*residuals)[i].observed - result.fitted[i])
                                                              : std::string("null"));
        s += "]";
    }
    return s + "}\n";
}

namespace {

std::string Padded(std::string s, size_t width)
{
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

// What the intervals are when they are not the plain ones, as a line; else empty.
std::string IntervalsText(const FitResult& result)
{
    // Either part may stand alone; with both they share one line, joined by "; ". With 12 clusters
    // the text names 11 degrees of freedom.
    std::string s;
    if (result.clusters)
        s = "standard errors by cluster: " + std::to_string(result.clusters) + " clusters (CR1), Student's t with " +
            std::to_string(result.clusters - 1) + " degrees of freedom";
    if (result.bootstrapped)
        s += (s.empty() ? "" : "; ") + std::string("95% intervals: the percentiles of ") +
             std::to_string(result.resamples) + " resamples";
    // Only a non-empty text gets a line end, so a plain fit adds no blank line.
    return s.empty() ? s : s + "\n";
}

} // namespace

std::string FitText(const std::vector<FitParameter>& parameters, const FitResult& result,
                    const std::string& unit)
{
    const bool profile = result.method.intervals == FitIntervals::profile;
    std::vector<std::vector<std::string>> cells{
        {"parameter", "estimate", "std. error", profile ? "95% interval (profile)" : "95% interval"}};
    for (size_t k = 0; k < parameters.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        const FitParameter& f = parameters[k];
        const std::string name = f.alias == f.input->name ? f.alias : f.alias + " (" + f.input->name + ")";
        // The digits the standard error supports (fit_digits.h); without one, an interval's
        // quarter width stands in for it (a Wald interval is about four standard errors wide).
        const double se = std::isnan(e.standardError) ? (e.hi - e.lo) / 4.0 : e.standardError;
        cells.push_back({name, Readable(e.estimate, se),
                         std::isnan(e.standardError) ? "-" : Readable(se, se),
                         std::isnan(e.lo) ? "-" : Readable(e.lo, se) + " to " + Readable(e.hi, se)});
    }
    // The heading row is measured with the others, so a title longer than its values sets the
    // column's width.
    std::vector<size_t> width(4, 0);
    for (const auto& row : cells)
        for (size_t c = 0; c < 4; ++c)
            width[c] = std::max(width[c], row[c].size());
    std::string s;
    for (const auto& row : cells) {
        std::string line;
        // The last cell is not padded, so it adds no trailing blanks. The others get two blanks
        // beyond the widest cell: "parameter" has 9 letters, so over shorter names its column
        // takes 11.
        for (size_t c = 0; c < 4; ++c)
            line += c + 1 < 4 ? Padded(row[c], width[c] + 2) : row[c];
        s += line + "\n";
    }
    s += "RMSE " + Shortest(result.rmse) + (unit.empty() ? "" : " " + unit) + ", R^2 " + Shortest(result.r2) +
         ", rows used " + std::to_string(result.used) + " of " + std::to_string(result.rows) + "\n";
    // The scale has no effect under linear, so this line appears for a robust loss alone.
    if (result.method.loss != FitLoss::linear)
        s += std::string("loss ") + FitLossCode(result.method.loss) + ", f_scale " + Shortest(result.method.fScale) +
             (unit.empty() ? "" : " " + unit) + "\n";
    s += IntervalsText(result);
    for (const std::string& f : result.findings)
        s += "finding: " + f + "\n";
    return s;
}

} // namespace talvo
