#include "observations.h"

#include "csv.h"
#include "junction_table.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "result_status.h"
#include "table_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <limits>

namespace talvo {

namespace {

// Whether a column's name is one of a junction's identity: junction, node, knoten, intersection
// or site, alone or followed by id, no or nr ("Junction ID", "node_no", "KnotenNr").
bool NamesJunction(const std::string& column)
{
    std::string n;
    for (const char c : column)
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* stem : {"junction", "node", "knoten", "intersection", "site"})
        for (const char* tail : {"", "id", "no", "nr"})
            if (n == std::string(stem) + tail)
                return true;
    return false;
}

// The rows of a table, read by the table's own reader (table_reader.h), mapped to observations.
class Reader {
public:
    Reader(std::FILE* input, const ObservationSettings& s) : s_(s), table_(input, s) {}
    ObservationTable Run(const std::string& id, const std::string& name);

private:
    size_t RequiredColumn(const TableBinder& binder, const std::string& name, const char* what) const;
    std::vector<std::string> Sets(const TableBinder& binder, const talvo::PluginFact* fact) const;
    void Row(ObservationTable& t);
    double Cell(size_t column, const Notation& notation, bool emptyIsNan);
    std::string EmptyObserved() const;

    const ObservationSettings& s_;
    TableReader table_;
    CsvRecord record_;
    size_t observed_ = 0, weight_ = 0, cluster_ = 0, junction_ = 0;
    bool hasWeight_ = false, hasCluster_ = false, hasJunction_ = false;
    std::map<std::string, size_t> junctions_; // the junction column's values
    std::vector<size_t> emptyObserved_; // the lines whose observed cell is empty
};

// The column of `name`, or a refusal that lists the columns the file has.
size_t Reader::RequiredColumn(const TableBinder& binder, const std::string& name, const char* what) const
{
    if (const std::optional<size_t> c = binder.Column(name))
        return *c;
    std::string columns;
    for (size_t i = 0; i < table_.names().size(); ++i)
        columns += (i ? ", " : "") + Quoted(table_.names()[i]);
    const std::string w(what);
    throw Refusal::InFile(s_.inputName, 1, 0, "", "no column " + Quoted(name) + " (" + what +
                          "); the columns are " + columns + " (name it with " +
                          (w == "the weight" ? "{weight}" : w == "the clusters" ? "{cluster}" : "{observed}") +
                          " COLUMN)");
}

// The set values, with a fitted junction attribute that has no value given its default (the
// fit replaces it). A fitted argument that a column or map would feed is refused.
std::vector<std::string> Reader::Sets(const TableBinder& binder, const talvo::PluginFact* fact) const
{
    std::vector<std::string> sets = s_.sets;
    for (const talvo::ReadInput* r : s_.fitted) {
        const talvo::ArgumentFact* a = FindArgument(fact, r->name);
        const std::string alias = a ? a->alias : r->name;
        for (const std::string& n : {std::string(r->name), alias})
            if (const std::optional<size_t> c = binder.Column(n))
                throw Refusal::InFile(s_.inputName, 1, *c + 1, "",
                                      "it gives " + std::string(r->name) +
                                      ", which {fit} fits; drop the column or the {fit}",
                                      binder.Header(*c));
        bool given = false;
        for (const std::string& item : s_.maps)
            if (Normal(item.substr(0, item.find('='))) == Normal(r->name) ||
                Normal(item.substr(0, item.find('='))) == Normal(alias))
                throw Refusal::Field("map", item, std::string(r->name) + " is fitted ({fit})", r->name);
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
    table_.ReadHeader();
    ObservationTable t;
    t.inputName = s_.inputName;
    t.columns = table_.names();
    const std::string where = table_.Where(1);
    const TableBinder names(t.columns, s_.inputName, where, {}, {}, ParseSetValue);
    observed_ = RequiredColumn(names, s_.observed, "the observed impedance");
    if ((hasWeight_ = !s_.weight.empty()))
        weight_ = RequiredColumn(names, s_.weight, "the weight");
    if ((hasCluster_ = !s_.cluster.empty()))
        cluster_ = RequiredColumn(names, s_.cluster, "the clusters");
    for (size_t c = 0; c < t.columns.size() && !hasJunction_; ++c)
        if (NamesJunction(t.columns[c]))
            hasJunction_ = true, junction_ = c;
    TableBinder binder(t.columns, s_.inputName, where, s_.maps, Sets(names, FindFact(id)), ParseSetValue);
    t.binding = binder.Bind(id, name);
    binder.CheckAssignments({t.binding});
    // A fitted parameter takes no column: no column is suggested for it.
    auto& defaulted = t.binding.defaulted;
    defaulted.erase(std::remove_if(defaulted.begin(), defaulted.end(), [&](const ReadArgument& a) {
        return std::find(s_.fitted.begin(), s_.fitted.end(), a.input) != s_.fitted.end();
    }), defaulted.end());
    if (!table_.encodingNote().empty())
        t.notes.push_back(table_.encodingNote());
    t.notes.push_back(t.binding.Sources());
    for (const std::string& note : binder.Notes({t.binding}))
        t.notes.push_back(note);
    std::vector<size_t> columns{observed_};
    if (hasWeight_)
        columns.push_back(weight_);
    for (const Feed& f : t.binding.feeds)
        columns.push_back(f.column);
    std::vector<size_t> labels;
    if (hasCluster_)
        labels.push_back(cluster_);
    if (hasJunction_)
        labels.push_back(junction_);
    t.notation = table_.DecideNotation(columns, labels);
    t.separator = table_.separator();
    t.byteOrderMark = table_.byteOrderMark();
    t.utf16 = table_.encoding() == Encoding::Utf16;
    const CsvRecord& header = table_.header();
    t.header = std::string(header.RawFields(header.count));
    t.headerEnd = header.lineEnd;
    t.observedColumn = t.columns[observed_];
    while (table_.Next(record_))
        Row(t);
    if (!emptyObserved_.empty())
        t.notes.push_back(EmptyObserved());
    if (hasJunction_ && junctions_.size() < t.rows.size()) {
        t.junctionColumn = t.columns[junction_];
        t.junctions = junctions_.size();
    }
    return t;
}

// "'obs.csv': 2 rows without an observed value, left out as nan is (lines 6, 9)"
std::string Reader::EmptyObserved() const
{
    constexpr size_t shown = 10;
    std::string lines;
    for (size_t i = 0; i < emptyObserved_.size() && i < shown; ++i)
        lines += (i ? ", " : "") + std::to_string(emptyObserved_[i]);
    if (emptyObserved_.size() > shown)
        lines += ", ...";
    return Quoted(s_.inputName) + ": " + Counted(emptyObserved_.size(), "row") +
           " without an observed value, left out as nan is (line" +
           (emptyObserved_.size() == 1 ? " " : "s ") + lines + ")";
}

// A number of the row's `column`; an empty cell is NaN where `emptyIsNan`, else refused.
double Reader::Cell(size_t column, const Notation& notation, bool emptyIsNan)
{
    const std::string_view cell = Trimmed(record_.cells[column]);
    double v = std::numeric_limits<double>::quiet_NaN();
    if (cell.empty() && emptyIsNan) {
        emptyObserved_.push_back(table_.line());
        return v;
    }
    if (const std::string why = cell.empty() ? "no value" : notation.Read(cell, v); !why.empty())
        throw table_.RowRefusal(column, why);
    return v;
}

// A row as the table reads one (a row that is not the header's columns is refused as `table`
// refuses it without keepGoing); an empty observed cell is left out of the fit as nan is.
void Reader::Row(ObservationTable& t)
{
    if (const std::string why = table_.CountFault(record_); !why.empty())
        throw table_.RowRefusal(static_cast<size_t>(-1), why);
    Observation o;
    o.in = t.binding.base;
    o.line = table_.line();
    for (const Feed& f : t.binding.feeds)
        if (const std::string why = ParseValue(record_.cells[f.column], *f.input, t.notation, o.in); !why.empty())
            throw table_.RowRefusal(f.column, why);
    o.observed = Cell(observed_, t.notation, true);
    if (hasWeight_)
        o.weight = Cell(weight_, t.notation, false);
    if (hasCluster_)
        o.cluster = std::string(Trimmed(record_.cells[cluster_]));
    if (hasJunction_)
        junctions_.emplace(std::string(Trimmed(record_.cells[junction_])), 0);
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
                          const std::vector<FitParameter>& parameters, const FitLimits& limits,
                          const FitMethod& method, const FitInference& inference)
{
    try {
        FitResult result = Fit(model, table.rows, parameters, limits, method, inference);
        if (!inference.clustered && !table.junctionColumn.empty())
            result.findings.push_back(Counted(table.rows.size(), "row") + " of " + std::to_string(table.junctions) +
                                      " junctions (column " + Quoted(table.junctionColumn) +
                                      "): the intervals assume independent rows; {cluster} " +
                                      table.junctionColumn + " makes them robust to what a junction's rows share");
        return result;
    } catch (const FitRefusal& e) {
        if (!e.line)
            throw Refusal::InFile(table.inputName, 0, 0, "", e.reason);
        const std::string blamed = BlamedColumn(table, e.what());
        const auto at = std::find(table.columns.begin(), table.columns.end(), blamed);
        throw Refusal::InFile(table.inputName, e.line, static_cast<size_t>(at - table.columns.begin()) + 1,
                              "", e.reason, blamed);
    }
}

void WriteResiduals(const ObservationTable& t, const FitResult& result, std::ostream& out)
{
    std::string buffer;
    if (t.byteOrderMark && !t.utf16)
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
    if (t.utf16) { // written as it was read: UTF-16 with its byte-order mark
        std::string units = "\xFF\xFE";
        AppendUtf16(units, buffer);
        buffer.swap(units);
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

} // namespace talvo
