#include "observations.h"

#include "csv.h"
#include "junction_table.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "result_status.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

class Reader {
public:
    Reader(std::FILE* input, const ObservationSettings& s)
        : s_(s), input_(input), csv_(input, s.notation.delimiter) {}
    ObservationTable Run(const std::string& id, const std::string& name);

private:
    std::string Where(size_t line) const { return Quoted(s_.inputName) + " line " + std::to_string(line); }
    std::vector<std::string> Header() const
    {
        return std::vector<std::string>(header_.fields.begin(), header_.fields.begin() + header_.count);
    }
    size_t RequiredColumn(const TableBinder& binder, const std::string& name, const char* what) const;
    std::vector<std::string> Sets(const TableBinder& binder, const talvo::PluginFact* fact) const;
    void Row(ObservationTable& t);

    const ObservationSettings& s_;
    std::FILE* input_;
    CsvReader csv_;
    CsvRecord header_, record_;
    size_t observed_ = 0, weight_ = 0;
    bool hasWeight_ = false;
};

// The column of `name`, or a refusal that lists the columns the file has.
size_t Reader::RequiredColumn(const TableBinder& binder, const std::string& name, const char* what) const
{
    if (const std::optional<size_t> c = binder.Column(name))
        return *c;
    std::string columns;
    for (size_t i = 0; i < header_.count; ++i)
        columns += (i ? ", " : "") + Quoted(header_.fields[i]);
    throw UsageError(Where(1) + ": no column " + Quoted(name) + " (" + what + "); the columns are " +
                     columns + " (name it with --" + (std::string(what) == "the weight" ? "weight" : "observed") +
                     " COLUMN)");
}

// --set, with a fitted junction attribute that has no value given its default (the fit
// replaces it). A fitted argument that a column or --map would feed is refused.
std::vector<std::string> Reader::Sets(const TableBinder& binder, const talvo::PluginFact* fact) const
{
    std::vector<std::string> sets = s_.sets;
    for (const talvo::ReadInput* r : s_.fitted) {
        const talvo::ArgumentFact* a = FindArgument(fact, r->name);
        const std::string alias = a ? a->alias : r->name;
        for (const std::string& n : {std::string(r->name), alias})
            if (const std::optional<size_t> c = binder.Column(n))
                throw UsageError(Where(1) + ", column " + Quoted(binder.Header(*c)) + ": it gives " +
                                 r->name + ", which --fit fits; drop the column or the --fit");
        bool given = false;
        for (const std::string& item : s_.maps)
            if (Normal(item.substr(0, item.find('='))) == Normal(r->name) ||
                Normal(item.substr(0, item.find('='))) == Normal(alias))
                throw UsageError("--map " + Quoted(item) + ": " + r->name + " is fitted (--fit)");
        for (const std::string& item : s_.sets)
            given = given || Normal(item.substr(0, item.find('='))) == Normal(r->name) ||
                    Normal(item.substr(0, item.find('='))) == Normal(alias);
        // A junction attribute has no default to bind; a model parameter starts from its own.
        if (!given && (!a || a->describes == talvo::Describes::Junction))
            sets.push_back(std::string(r->name) + "=" + DefaultText(fact, r->name));
    }
    return sets;
}

ObservationTable Reader::Run(const std::string& id, const std::string& name)
{
    if (!csv_.Next(header_, s_.inputName))
        throw UsageError(Quoted(s_.inputName) + " is empty: the first row must name the columns");
    ObservationTable t;
    t.inputName = s_.inputName;
    const TableBinder names(Header(), s_.inputName, Where(1), {}, {}, ParseSetValue);
    observed_ = RequiredColumn(names, s_.observed, "the observed impedance");
    if ((hasWeight_ = !s_.weight.empty()))
        weight_ = RequiredColumn(names, s_.weight, "the weight");
    TableBinder binder(Header(), s_.inputName, Where(1), s_.maps, Sets(names, FindFact(id)), ParseSetValue);
    t.binding = binder.Bind(id, name);
    binder.CheckAssignments({t.binding});
    t.notes.push_back(t.binding.Sources());
    for (const std::string& note : binder.Notes({t.binding}))
        t.notes.push_back(note);
    std::vector<size_t> columns{observed_};
    if (hasWeight_)
        columns.push_back(weight_);
    for (const Feed& f : t.binding.feeds)
        columns.push_back(f.column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    t.notation = DetectNotation(input_, s_.inputName, csv_.separator(), columns, header_.fields, s_.notation);
    t.separator = csv_.separator();
    t.byteOrderMark = csv_.byteOrderMark();
    t.header = std::string(header_.RawFields(header_.count));
    t.headerEnd = header_.lineEnd;
    t.observedColumn = header_.fields[observed_];
    t.columns = Header();
    while (csv_.Next(record_, s_.inputName))
        if (!record_.Blank())
            Row(t);
    return t;
}

void Reader::Row(ObservationTable& t)
{
    const size_t line = csv_.line();
    if (record_.count != header_.count)
        throw UsageError(Where(line) + ": " + std::to_string(record_.count) + " fields, the header has " +
                         std::to_string(header_.count));
    Observation o;
    o.in = t.binding.base;
    o.line = line;
    for (const Feed& f : t.binding.feeds)
        if (const std::string why = ParseValue(record_.fields[f.column], *f.input, t.notation, o.in); !why.empty())
            throw UsageError(Where(line) + ", column " + Quoted(header_.fields[f.column]) + ": " + why);
    for (const auto& [column, value] : {std::pair<size_t, double*>{observed_, &o.observed},
                                        std::pair<size_t, double*>{weight_, &o.weight}}) {
        if (column == weight_ && !hasWeight_)
            continue;
        const std::string_view cell = Trimmed(record_.fields[column]);
        const std::string why = cell.empty() ? "no value" : Worded(t.notation.Read(cell, *value), OptionNames);
        if (!why.empty())
            throw UsageError(Where(line) + ", column " + Quoted(header_.fields[column]) + ": " + why);
    }
    t.rows.push_back(o);
    t.raw.emplace_back(record_.RawFields(record_.count));
    t.lineEnds.emplace_back(record_.lineEnd);
}

// The column a refusal is about: the column whose argument its first reason names first
// ("diameter 41 outside 13 to 40"), else the observed one.
std::string BlamedColumn(const ObservationTable& t, const std::string& message)
{
    const size_t colon = message.find(": ");
    const std::string reason = message.substr(colon == std::string::npos ? 0 : colon + 2);
    std::string blamed = t.observedColumn;
    size_t first = std::string::npos;
    for (const Feed& f : t.binding.feeds) {
        const talvo::ArgumentFact* a = FindArgument(t.binding.fact, f.input->name);
        for (const std::string& n : {std::string(f.input->name), std::string(a ? a->alias : f.input->name)})
            if (const size_t at = reason.find(n + " "); at < first) {
                first = at;
                blamed = t.columns[f.column];
            }
    }
    return blamed;
}

} // namespace

ObservationTable ReadObservations(const std::string& id, const std::string& name, std::FILE* input,
                                  const ObservationSettings& settings)
{
    Reader reader(input, settings);
    return reader.Run(id, name);
}

FitResult FitObservations(const ObservationTable& table, const FitModel& model,
                          const std::vector<FitParameter>& parameters, const FitLimits& limits)
{
    try {
        return Fit(model, table.rows, parameters, limits);
    } catch (const FitRefusal& e) {
        if (!e.line)
            throw UsageError(Quoted(table.inputName) + ": " + e.what());
        throw UsageError(Quoted(table.inputName) + " line " + std::to_string(e.line) + ", column " +
                         Quoted(BlamedColumn(table, e.what())) + ": " + e.what());
    }
}

void WriteResiduals(const ObservationTable& t, const FitResult& result, std::ostream& out)
{
    std::string buffer;
    if (t.byteOrderMark)
        buffer += "\xEF\xBB\xBF";
    buffer += t.header;
    for (const char* name : {"fitted", "residual", "status", "reason"})
        (buffer += t.separator) += name;
    buffer += t.headerEnd.empty() ? "\n" : t.headerEnd;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const double fitted = result.fitted[i];
        buffer += t.raw[i];
        buffer += t.separator;
        t.notation.Append(buffer, fitted);
        buffer += t.separator;
        if (result.leftOut[i].empty()) // a row left out has no residual
            t.notation.Append(buffer, t.rows[i].observed - fitted);
        (buffer += t.separator) += FactOf(result.status[i]).label;
        buffer += t.separator;
        const std::string reason = result.leftOut[i].empty() ? result.reason[i] : "left out: " + result.leftOut[i];
        AppendCsvField(buffer, t.notation.Marked(reason), t.separator);
        buffer += t.lineEnds[i].empty() ? t.headerEnd : t.lineEnds[i];
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

} // namespace talvo
