#include "fit_options.h"

#include "numbers.h"
#include "typed_value.h"
#include "plugin_facts.h"
#include "table_binding.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace talvo {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The plug-in's entry for a name as --fit and --bounds take it.
const talvo::ArgumentFact* Named(const talvo::PluginFact* fact, const std::string& name, const char* option)
{
    const std::string wanted = Normal(name);
    for (size_t i = 0; fact && i < fact->argumentCount; ++i) {
        const talvo::ArgumentFact& a = fact->arguments[i];
        if (wanted == Normal(a.argument) || wanted == Normal(a.alias) || wanted == Normal(a.input->option))
            return &a;
    }
    std::string reads;
    for (size_t i = 0; fact && i < fact->argumentCount; ++i)
        reads += (i ? ", " : "") + std::string(fact->arguments[i].argument) + " (" + fact->arguments[i].alias + ")";
    throw UsageError(std::string(option) + " " + Quoted(name) + ": not an argument " +
                     (fact ? std::string(fact->id) + " reads (" + reads + ")" : "of a plug-in in the list"));
}

std::vector<std::string> Items(const std::vector<std::string>& lists)
{
    std::vector<std::string> items;
    for (const std::string& list : lists)
        for (size_t from = 0; from <= list.size();) {
            const size_t comma = std::min(list.find(',', from), list.size());
            if (const std::string item(Trimmed(std::string_view(list).substr(from, comma - from))); !item.empty())
                items.push_back(item);
            from = comma + 1;
        }
    return items;
}

// The domain's bounds of one argument.
void DomainBounds(const talvo::ArgumentFact& a, FitParameter& f)
{
    if (a.isInteger) {
        f.lo = a.min;
        f.hi = a.max;
    } else {
        f.lo = a.above ? std::nextafter(a.aboveValue, infinity) : -infinity;
        f.hi = infinity;
    }
}

// --bounds NAME=FROM:TO within the domain.
void GivenBounds(const std::string& item, const talvo::ArgumentFact& a, FitParameter& f)
{
    const std::string what = "--bounds " + item;
    Range r;
    try {
        r = RangeOption("bounds", item.substr(item.find('=') + 1));
    } catch (Refusal& e) { // named with the item, as this part's own refusals are
        e.field.clear();
        throw UsageError(what + ": " + Word(e, OptionNames));
    }
    if (r.step != 0.0)
        throw UsageError(what + ": write NAME=FROM:TO");
    if (a.isInteger && (r.from != std::floor(r.from) || r.to != std::floor(r.to)))
        throw UsageError(what + ": " + a.alias + " is a whole number");
    if (r.from < f.lo || r.to > f.hi)
        throw UsageError(what + ": outside " + a.alias + "'s domain (" +
                         (a.isInteger ? std::to_string(a.min) + " to " + std::to_string(a.max)
                                      : std::string("above ") + a.above) + ")");
    f.lo = r.from;
    f.hi = r.to;
}

} // namespace

std::vector<FitParameter> FitParameters(const talvo::PluginFact* fact, const std::vector<std::string>& names,
                                        const std::vector<std::string>& bounds, const talvo::CalcInputs& start)
{
    std::vector<FitParameter> out;
    std::vector<const talvo::ArgumentFact*> facts;
    for (const std::string& name : Items(names)) {
        const talvo::ArgumentFact* a = Named(fact, name, "--fit");
        if (a->input->real == &talvo::CalcInputs::volume)
            throw UsageError("--fit " + Quoted(name) + ": the volume is what each observation was made at, not a parameter");
        for (const FitParameter& f : out)
            if (f.input == a->input)
                throw UsageError("--fit " + Quoted(name) + ": " + a->argument + " is named twice");
        FitParameter f;
        f.input = a->input;
        f.alias = a->alias;
        f.start = ValueOf(start, *a->input);
        DomainBounds(*a, f);
        out.push_back(f);
        facts.push_back(a);
    }
    if (out.empty())
        throw UsageError("--fit: name the arguments to fit, e.g. --fit J,t0");
    for (const std::string& item : Items(bounds)) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0)
            throw UsageError("--bounds " + Quoted(item) + ": write NAME=FROM:TO");
        const talvo::ArgumentFact* a = Named(fact, item.substr(0, eq), "--bounds");
        size_t k = 0;
        while (k < out.size() && out[k].input != a->input)
            ++k;
        if (k == out.size())
            throw UsageError("--bounds " + Quoted(item) + ": " + a->argument + " is not fitted (--fit)");
        GivenBounds(item, *facts[k], out[k]);
    }
    return out;
}

std::string FitJson(const std::string& id, const std::vector<FitParameter>& parameters,
                    const FitResult& result, const std::vector<Observation>* residuals)
{
    std::string s = "{\"plugin\": " + JsonString(id) + ", \"parameters\": {";
    for (size_t k = 0; k < parameters.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        s += (k ? ", " : "") + JsonString(parameters[k].input->name) + ": {\"estimate\": " +
             JsonNumber(e.estimate) + ", \"stderr\": " + JsonNumber(e.standardError) + ", \"ci95\": " +
             (std::isnan(e.lo) ? std::string("null") : "[" + JsonNumber(e.lo) + ", " + JsonNumber(e.hi) + "]") + "}";
    }
    s += "}, \"rmse\": " + JsonNumber(result.rmse) + ", \"r2\": " + JsonNumber(result.r2) +
         ", \"rows\": " + std::to_string(result.rows) + ", \"used\": " + std::to_string(result.used) +
         ", \"findings\": [";
    for (size_t i = 0; i < result.findings.size(); ++i)
        s += (i ? ", " : "") + JsonString(result.findings[i]);
    s += "]";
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

} // namespace

std::string FitText(const std::vector<FitParameter>& parameters, const FitResult& result,
                    const std::string& unit)
{
    std::vector<std::vector<std::string>> cells{{"parameter", "estimate", "std. error", "95% interval"}};
    for (size_t k = 0; k < parameters.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        const FitParameter& f = parameters[k];
        const std::string name = f.alias == f.input->name ? f.alias : f.alias + " (" + f.input->name + ")";
        cells.push_back({name, Shortest(e.estimate),
                         std::isnan(e.standardError) ? "-" : Shortest(e.standardError),
                         std::isnan(e.lo) ? "-" : Shortest(e.lo) + " to " + Shortest(e.hi)});
    }
    std::vector<size_t> width(4, 0);
    for (const auto& row : cells)
        for (size_t c = 0; c < 4; ++c)
            width[c] = std::max(width[c], row[c].size());
    std::string s;
    for (const auto& row : cells) {
        std::string line;
        for (size_t c = 0; c < 4; ++c)
            line += c + 1 < 4 ? Padded(row[c], width[c] + 2) : row[c];
        s += line + "\n";
    }
    s += "RMSE " + Shortest(result.rmse) + (unit.empty() ? "" : " " + unit) + ", R^2 " + Shortest(result.r2) +
         ", rows used " + std::to_string(result.used) + " of " + std::to_string(result.rows) + "\n";
    for (const std::string& f : result.findings)
        s += "finding: " + f + "\n";
    return s;
}

} // namespace talvo
