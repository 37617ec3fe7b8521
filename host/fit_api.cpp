#include "fit_api.h"

#include "fit_options.h"
#include "observations.h"
#include "plugin_facts.h"

#include <cstdio>
#include <memory>

namespace vdfhost {

std::string FitRowsJson(const FitModel& model, const std::string& id, const std::vector<Observation>& rows,
                        const std::string& fit, const std::string& bounds)
{
    const talvo::CalcInputs start = rows.empty() ? DefaultInputs(model.fact) : rows.front().in;
    const std::vector<FitParameter> parameters = FitParameters(model.fact, {fit}, {bounds}, start);
    return FitJson(id, parameters, Fit(model, rows, parameters), &rows);
}

namespace {

// "--name value" lines into the settings, the fitted names and the bounds.
void ReadOptions(const std::string& options, ObservationSettings& s, std::vector<std::string>& fit,
                 std::vector<std::string>& bounds)
{
    for (size_t from = 0; from < options.size();) {
        const size_t end = std::min(options.find('\n', from), options.size());
        const std::string line = options.substr(from, end - from);
        from = end + 1;
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (name == "--fit")
            fit.push_back(value);
        else if (name == "--bounds")
            bounds.push_back(value);
        else if (name == "--observed")
            s.observed = value;
        else if (name == "--weight")
            s.weight = value;
        else if (name == "--set")
            s.sets.push_back(value);
        else if (name == "--map")
            s.maps.push_back(value);
        else if (name == "--decimal")
            DecimalOption(s.notation, value);
        else if (name == "--thousands")
            ThousandsOption(s.notation, value);
        else if (name == "--delimiter")
            DelimiterOption(s.notation, value);
        else
            throw UsageError("unknown option " + Quoted(line) + " for a fit");
    }
}

// A table's text read as vdfhost fit reads a file of it, with the parameters its options fit.
struct TextTable {
    ObservationTable table;
    std::vector<FitParameter> parameters;
};

TextTable ReadText(const FitModel& model, const std::string& id, const std::string& name, const std::string& text,
                   const std::string& fileName, const std::string& options)
{
    ObservationSettings settings;
    std::vector<std::string> fit, bounds;
    ReadOptions(options, settings, fit, bounds);
    settings.inputName = fileName;
    for (const FitParameter& f : FitParameters(model.fact, fit, bounds, DefaultInputs(model.fact)))
        settings.fitted.push_back(f.input);
#ifdef __EMSCRIPTEN__
    // In memory: the page's module has no file system.
    std::string copy = text;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        copy.empty() ? nullptr : fmemopen(&copy[0], copy.size(), "rb"), std::fclose);
    if (!file)
        throw UsageError(Quoted(fileName) + " is empty: the first row must name the columns");
#else
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw UsageError("cannot hold the table's text in a temporary file");
#endif
    TextTable t{ReadObservations(id, name, file.get(), settings), {}};
    t.parameters = FitParameters(model.fact, fit, bounds, t.table.binding.base);
    return t;
}

} // namespace

std::string FitTableJson(const FitModel& model, const std::string& id, const std::string& name,
                         const std::string& text, const std::string& fileName, const std::string& options)
{
    const TextTable t = ReadText(model, id, name, text, fileName, options);
    FitModel bound = model;
    bound.readsBaseTime = t.table.binding.readsBaseTime;
    return FitJson(id, t.parameters, FitObservations(t.table, bound, t.parameters), &t.table.rows);
}

std::string ObservationsJson(const FitModel& model, const std::string& id, const std::string& name,
                             const std::string& text, const std::string& fileName, const std::string& options)
{
    const TextTable t = ReadText(model, id, name, text, fileName, options);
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
    s += "], \"notes\": [" + JsonString(t.table.notation.Statement(fileName));
    for (const std::string& note : t.table.notes)
        s += ", " + JsonString(note);
    return s + "]}\n";
}

} // namespace vdfhost
