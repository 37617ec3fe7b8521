#include "fit_api.h"

#include "fit_options.h"
#include "observations.h"
#include "plugin_facts.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace talvo {

std::string FitRowsJson(const FitModel& model, const std::string& id, const std::vector<Observation>& rows,
                        const FitRequest& request, double* residuals)
{
    const talvo::CalcInputs start = rows.empty() ? DefaultInputs(model.fact) : rows.front().in;
    const std::vector<FitParameter> parameters = FitParameters(model.fact, request, start);
    std::vector<Observation> labelled;
    if (!request.cluster.labels.empty()) {
        if (request.cluster.labels.size() != rows.size())
            throw Refusal::Field("cluster", "", std::to_string(request.cluster.labels.size()) + " labels for " +
                                 Counted(rows.size(), "row") + ": one label per row");
        labelled = rows;
        for (size_t i = 0; i < rows.size(); ++i)
            labelled[i].cluster = request.cluster.labels[i];
    } else if (!request.cluster.column.empty())
        throw Refusal::Field("cluster", request.cluster.column, "rows given as columns take one label per row");
    const FitResult result =
        Fit(model, labelled.empty() ? rows : labelled, parameters, {}, request.method, InferenceOf(request));
    if (!residuals)
        return FitJson(id, parameters, result, &rows);
    for (size_t i = 0; i < rows.size(); ++i)
        residuals[i] = result.leftOut[i].empty() ? rows[i].observed - result.fitted[i]
                                                 : std::numeric_limits<double>::quiet_NaN();
    return FitJson(id, parameters, result);
}

namespace {

// A table's text read as vdfhost fit reads a file of it, with the parameters the request fits.
struct TextTable {
    ObservationTable table;
    std::vector<FitParameter> parameters;
};

TextTable ReadText(const FitModel& model, const std::string& id, const std::string& name, const std::string& text,
                   const std::string& fileName, const FitRequest& request)
{
    const ObservationSettings settings =
        ReadingOf(request, FitParameters(model.fact, request, DefaultInputs(model.fact)), fileName);
#ifdef __EMSCRIPTEN__
    // In memory: the page's module has no file system.
    std::string copy = text;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        copy.empty() ? nullptr : fmemopen(&copy[0], copy.size(), "rb"), std::fclose);
    if (!file)
        throw Refusal(Quoted(fileName) + " is empty: the first row must name the columns");
#else
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw Refusal("cannot hold the table's text in a temporary file");
#endif
    TextTable t{ReadObservations(id, name, file.get(), settings), {}};
    t.parameters = FitParameters(model.fact, request, t.table.binding.base);
    return t;
}

} // namespace

std::string FitTableJson(const FitModel& model, const std::string& id, const std::string& name,
                         const std::string& text, const std::string& fileName, const FitRequest& request)
{
    const TextTable t = ReadText(model, id, name, text, fileName, request);
    FitModel bound = model;
    bound.readsBaseTime = t.table.binding.readsBaseTime;
    return FitJson(id, t.parameters,
                   FitObservations(t.table, bound, t.parameters, {}, request.method, InferenceOf(request)),
                   &t.table.rows);
}

std::string ObservationsJson(const FitModel& model, const std::string& id, const std::string& name,
                             const std::string& text, const std::string& fileName, const FitRequest& request)
{
    const TextTable t = ReadText(model, id, name, text, fileName, request);
    // A row's junction attributes beside the volume, by Calc's names: {"integerValue": 20}.
    const auto junction = [&](const talvo::CalcInputs& in) {
        std::string j = "{";
        for (const ReadArgument& a : t.table.binding.arguments)
            if (a.describes == talvo::Describes::Junction && a.input->real != &talvo::CalcInputs::volume)
                j += (j.size() > 1 ? ", " : "") + JsonString(a.input->name) + ": " +
                     (a.input->isInteger ? std::to_string(in.*a.input->integer) : JsonNumber(in.*a.input->real));
        return j + "}";
    };
    std::string s = "{\"points\": [";
    for (size_t i = 0; i < t.table.rows.size(); ++i) {
        const Observation& o = t.table.rows[i];
        s += (i ? ", [" : "[") + std::to_string(o.line) + ", " + JsonNumber(o.in.volume) + ", " +
             JsonNumber(o.observed) + ", " + junction(o.in) + "]";
    }
    s += "], \"columns\": [";
    for (size_t i = 0; i < t.table.binding.feeds.size(); ++i)
        s += (i ? ", " : "") + JsonString(t.table.binding.feeds[i].input->name);
    s += "], \"notes\": [" + JsonString(Worded(t.table.notation.Statement(fileName), PlainName));
    for (const std::string& note : t.table.notes)
        s += ", " + JsonString(note);
    return s + "]}\n";
}

} // namespace talvo
