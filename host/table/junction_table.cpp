#include "junction_table.h"

#include "calculus.h"
#include "csv.h"
#include "expected_value.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "plugin_list.h"
#include "quoted.h"
#include "reasons.h"
#include "result_status.h"
#include "table_binding.h"
#include "table_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace talvo {

std::string ParseValue(std::string_view text, const talvo::ReadInput& input, const Notation& notation,
                       talvo::CalcInputs& in)
{
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return "no value";
    double v;
    if (std::string why = notation.Read(t, v); !why.empty())
        return why;
    if (!input.isInteger) {
        in.*input.real = v;
        return {};
    }
    if (!(v == std::floor(v)))
        return Quoted(text) + " is not a whole number";
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return Quoted(text) + " is outside the 32-bit integers (-2147483648 to 2147483647)";
    in.*input.integer = static_cast<int32_t>(v);
    return {};
}

// A --set value: a number as typed alone on the command line, whatever the file's notation.
std::string ParseSetValue(std::string_view text, const talvo::ReadInput& input, talvo::CalcInputs& in)
{
    double v;
    if (std::string why = ReadTypedNumber(text, input.isInteger, v); !why.empty())
        return why;
    if (input.isInteger)
        in.*input.integer = static_cast<int32_t>(v);
    else
        in.*input.real = v;
    return {};
}

namespace {

constexpr size_t shownBadRows = 10;        // with keepGoing, messages for the first rows only
constexpr size_t shownDiffering = 10;      // with expect, the first rows that differ
constexpr size_t shownMixUps = 3;          // and the first mix-ups that would explain one
constexpr size_t outputChunk = size_t{1} << 16;
constexpr size_t noColumn = static_cast<size_t>(-1);

// Why a row gets no result: the column at fault (noColumn: the whole row) and why, in the
// file's bytes.
struct BadCell {
    size_t column = noColumn;
    std::string why;
    bool empty() const { return why.empty(); }
};

// One run over a table: its reader, the file's notation, the bindings and the counts.
class TableRun {
public:
    TableRun(std::FILE* input, const TableSettings& s, std::ostream& out)
        : s_(s), reader_(input, s), out_(out)
    {
        counts_.fill(0);
    }
    std::vector<std::string> Run(const std::vector<const talvo::Plugin*>& plugins);
    size_t differing() const { return differing_; }
    size_t badRows() const { return badRows_; }

private:
    std::string Where(size_t line) const { return reader_.Where(line); }
    void ReadHeader();
    std::optional<size_t> Column(const std::string& name) const { return binder_->Column(name); }
    void DecideNotation();
    void WriteHeader();
    void FindExplained();
    void AppendExplained(const Binding& b, const talvo::CalcInputs* in, double r);
    void Row();
    const Binding* RowPlugin(BadCell& bad) const;
    void Evaluate(const Binding& b, BadCell bad);
    void FindExpectColumn();
    BadCell ReadExpected(double& expected) const;
    void Compare(const Binding& b, const talvo::CalcInputs& in, double r, double expected);
    std::string Differs(const Binding& b, const talvo::CalcInputs& in, double r,
                        std::string_view printed, double expected);
    void ExpectSummary();
    void BadRow(const BadCell& bad);
    void Flush();
    void Progress(bool last);
    void Summary();

    const std::vector<std::string>& names() const { return reader_.names(); }
    const CsvRecord& header() const { return reader_.header(); }

    const TableSettings& s_;
    TableReader reader_;
    Notation notation_; // the file's, decided before the first row
    std::ostream& out_;
    std::vector<std::string> notes_;
    CsvRecord record_;
    std::optional<TableBinder> binder_;
    std::vector<Binding> bindings_;
    std::optional<size_t> pluginColumn_, expectColumn_;
    std::vector<std::vector<LabelledInput>> reads_; // each binding's read inputs, for MixUps
    // With explain: the names of each block of result columns (one block with a plugin column
    // or one plug-in, all the plug-ins' names in it; else one a binding).
    std::vector<std::vector<std::string>> explained_;
    std::string buffer_;
    std::vector<std::string> notesAtEnd_; // written after the run, so a mistake stays one line
    std::array<size_t, talvo::statusCount> counts_;
    size_t rows_ = 0, badRows_ = 0;
    size_t compared_ = 0, differing_ = 0;
    std::vector<std::string> differingRows_;                // the first shownDiffering
    MixUpTally mixUps_;                                     // over the rows that differ
    HostValues hostValues_;
    bool rowReported_ = false;
};

void TableRun::ReadHeader()
{
    reader_.ReadHeader();
    binder_.emplace(names(), s_.inputName, Where(reader_.line()), s_.maps, s_.sets, ParseSetValue);
    pluginColumn_ = Column("plugin");
}

// The file's notation from the cells of every column read (notation.h).
void TableRun::DecideNotation()
{
    std::vector<size_t> columns;
    for (const Binding& b : bindings_)
        for (const Feed& f : b.feeds)
            columns.push_back(f.column);
    if (expectColumn_)
        columns.push_back(*expectColumn_);
    std::vector<size_t> also;
    if (pluginColumn_)
        also.push_back(*pluginColumn_);
    notation_ = reader_.DecideNotation(columns, also);
}

void TableRun::WriteHeader()
{
    const char sep = reader_.separator();
    std::vector<std::string> added;
    for (size_t i = 0; i < (pluginColumn_ || bindings_.size() == 1 ? 1 : bindings_.size()); ++i) {
        const std::string suffix = pluginColumn_ || bindings_.size() == 1 ? "" : "_" + bindings_[i].id;
        added.push_back("impedance" + suffix);
        added.push_back("status" + suffix);
        added.push_back("reason" + suffix);
        if (s_.bits)
            added.push_back("impedance_bits" + suffix);
        if (s_.explain)
            for (const std::string& name : explained_[i])
                added.push_back(name + suffix);
    }
    if (expectColumn_)
        added.push_back("check");
    for (const std::string& name : added)
        if (const std::optional<size_t> c = Column(name))
            throw Refusal::InFile(s_.inputName, 1, 0, "", "the input has a column " + Quoted(names()[*c]) +
                                  " already, and the output adds its own; rename it");
    if (reader_.encoding() == Encoding::Utf16 && !s_.console)
        out_.write("\xFF\xFE", 2); // Flush writes the rest in UTF-16 too
    if (reader_.byteOrderMark() && !s_.console)
        buffer_ += "\xEF\xBB\xBF";
    buffer_ += header().RawFields(header().count);
    for (const std::string& name : added)
        (buffer_ += sep) += name;
    buffer_ += header().lineEnd;
}

// --explain: the names of each block's columns, in the order the bodies form them; a plug-in
// whose body the library does not carry is refused.
void TableRun::FindExplained()
{
    if (!s_.explain)
        return;
    const bool one = pluginColumn_ || bindings_.size() == 1;
    for (const Binding& b : bindings_) {
        if (!b.fact || !HasBody(*b.fact))
            throw Refusal::Field("explain", "", Literal(b.id) + " is no plug-in of the list, whose "
                                 "bodies the values on the way come from");
        if (!one || explained_.empty())
            explained_.emplace_back();
        std::vector<std::string>& names = explained_.back();
        for (const char* n : ExplainedNames(*b.fact))
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.emplace_back(n);
    }
}

// --explain: the row's values on the way in the file's notation; a value the body did not form
// (another plug-in's, a piece without it, a bad row: `in` null) is an empty cell. The body's
// result must be the file's r, bit for bit: else its values on the way are not the file's.
void TableRun::AppendExplained(const Binding& b, const talvo::CalcInputs* in, double r)
{
    if (!s_.explain)
        return;
    const bool one = pluginColumn_ || bindings_.size() == 1;
    const std::vector<std::string>& names =
        explained_[one ? 0 : static_cast<size_t>(&b - bindings_.data())];
    Explanation e;
    if (in && Explain(*b.fact, *in, e) && HexBits(e.result) != HexBits(r) &&
        !(std::isnan(e.result) && std::isnan(r)))
        throw Refusal(Where(reader_.line()) + ": " + b.id + " gives " + Shortest(r) +
                         ", the body of its list entry " + Shortest(e.result) +
                         ": the file computes otherwise, and the values on the way would not "
                         "be its own");
    for (const std::string& name : names) {
        buffer_ += reader_.separator();
        const double v = ExplainedValue(e, name.c_str());
        if (!std::isnan(v))
            notation_.Append(buffer_, v);
    }
}

// The plug-in a row's plugin column names, or null with `bad` saying why.
const Binding* TableRun::RowPlugin(BadCell& bad) const
{
    const std::string_view cell = record_.cells[*pluginColumn_];
    const std::string_view name = Trimmed(cell);
    for (const Binding& b : bindings_) // the common cell first: the GetID as it stands
        if (name == b.id)
            return &b;
    for (const Binding& b : bindings_)
        for (const std::string& n : b.names)
            if (IsNormal(name, n))
                return &b;
    std::string given;
    for (const Binding& b : bindings_)
        given += (given.empty() ? "" : ", ") + b.id;
    bad = {*pluginColumn_, Quoted(cell) + " is none of the plug-ins given (" + given + ")"};
    return nullptr;
}

void TableRun::Row()
{
    ++rows_;
    rowReported_ = false;
    const char sep = reader_.separator();
    BadCell bad{noColumn, reader_.CountFault(record_)};
    // The cells as the file has them; a short row is padded and a long one cut to the header's
    // columns, so the results line up.
    const size_t kept = std::min(record_.count, header().count);
    buffer_ += record_.RawFields(kept);
    buffer_.append(header().count - kept, sep);
    if (!pluginColumn_) {
        for (const Binding& b : bindings_)
            Evaluate(b, bad);
    } else {
        const Binding* b = bad.empty() ? RowPlugin(bad) : nullptr;
        Evaluate(b ? *b : bindings_[0], bad);
    }
    buffer_ += record_.lineEnd;
    if (buffer_.size() >= outputChunk)
        Flush();
}

void TableRun::Evaluate(const Binding& b, BadCell bad)
{
    const char sep = reader_.separator();
    talvo::CalcInputs in = b.base;
    for (size_t i = 0; bad.empty() && i < b.feeds.size(); ++i) {
        const Feed& f = b.feeds[i];
        bad = {f.column, ParseValue(record_.cells[f.column], *f.input, notation_, in)};
    }
    double expected = 0;
    if (bad.empty() && expectColumn_)
        bad = ReadExpected(expected);
    if (!bad.empty()) {
        BadRow(bad);
        ++counts_[static_cast<size_t>(talvo::ResultStatus::BadInput)];
        ((buffer_ += sep) += sep) += FactOf(talvo::ResultStatus::BadInput).label;
        // The reason is the refusal without the file and line: "column 'D': 'x' is not a number".
        buffer_ += sep;
        AppendCsvField(buffer_, bad.column == noColumn ? bad.why
                                : "column " + Quoted(header().fields[bad.column]) + ": " + bad.why, sep);
        if (s_.bits)
            buffer_ += sep;
        AppendExplained(b, nullptr, 0.0);
        if (expectColumn_)
            buffer_ += sep;
        return;
    }
    const double r = b.plugin->calc(in);
    const talvo::ResultStatus status = StatusOf(r, b.readsBaseTime, in.baseTime);
    ++counts_[static_cast<size_t>(status)];
    buffer_ += sep;
    notation_.Append(buffer_, r);
    (buffer_ += sep) += FactOf(status).label;
    buffer_ += sep;
    if (status != talvo::ResultStatus::Ok)
        AppendCsvField(buffer_, notation_.Marked(ReasonOf(b.fact, in, r, status)), sep);
    if (s_.bits)
        (buffer_ += sep) += HexBits(r);
    AppendExplained(b, &in, r);
    if (expectColumn_)
        Compare(b, in, r, expected);
}

// The expected cell of the row, or why it is none.
BadCell TableRun::ReadExpected(double& expected) const
{
    const std::string_view t = Trimmed(record_.cells[*expectColumn_]);
    return {*expectColumn_, t.empty() ? "no value" : notation_.Read(t, expected)};
}

// The expected column, which must hold one value for the one result of each row.
void TableRun::FindExpectColumn()
{
    if (s_.expect.empty())
        return;
    expectColumn_ = Column(s_.expect);
    if (!expectColumn_)
        throw Refusal::Field("expect", s_.expect, Where(1) + " has no column " + Quoted(s_.expect));
    if (!pluginColumn_ && bindings_.size() > 1)
        throw Refusal::Naming("{expect} " + Literal(Quoted(s_.expect)) + " checks one result a row: give one "
                      "plug-in, or a plugin column naming each row's");
    for (const Binding& b : bindings_) {
        reads_.emplace_back();
        for (const ReadArgument& a : b.arguments)
            reads_.back().push_back({a.input, a.Label(), a.describes});
    }
}

void TableRun::Compare(const Binding& b, const talvo::CalcInputs& in, double r, double expected)
{
    const std::string_view printed = Trimmed(record_.cells[*expectColumn_]);
    ++compared_;
    hostValues_.Add(printed, notation_.ReadMark(), expected);
    const bool same = MatchesPrinted(printed, notation_.ReadMark(), expected, r);
    buffer_ += reader_.separator();
    buffer_ += same ? "same" : "differs";
    if (same)
        return;
    const std::string message = Differs(b, in, r, printed, expected);
    if (++differing_ <= shownDiffering)
        differingRows_.push_back(message);
}

// "'h.csv' line 3, column 'host': '10.895', KV_4armig gives 10.804359590076912 from volume 20,
// integerValue (diameter) 1000, ...; as with volume and integerValue (diameter) swapped".
std::string TableRun::Differs(const Binding& b, const talvo::CalcInputs& in, double r,
                           std::string_view printed, double expected)
{
    const std::vector<LabelledInput>& reads = reads_[static_cast<size_t>(&b - bindings_.data())];
    std::string m = Where(reader_.line()) + ", column " + Quoted(names()[*expectColumn_]) +
                    ": " + reader_.Readable(Quoted(printed)) + ", " + b.id + " gives " + notation_.Text(r) +
                    " from " + InputsText(reads, in, notation_);
    // Every mix-up that gives the printed value: an out-of-range 1e11 has several.
    const std::vector<MixUp> mixUps = MixUps(reads, in);
    std::vector<char> gives;
    for (const MixUp& x : mixUps)
        gives.push_back(MatchesPrinted(printed, notation_.ReadMark(), expected, b.plugin->calc(x.in)));
    MixUpTally row;
    row.Row(mixUps, gives);
    mixUps_.Row(mixUps, gives);
    return m + "; " + AsWith(row.Ranked(), shownMixUps);
}

// "{expect} 'host': 1200 rows compared, 1195 the same, 5 differ (5 as with ... swapped)"
void TableRun::ExpectSummary()
{
    if (!expectColumn_)
        return;
    if (const std::string all = hostValues_.AllRefused(differing_); !all.empty())
        notes_.push_back("{expect} " + Quoted(s_.expect) + ": " + all);
    for (const std::string& d : differingRows_)
        notes_.push_back(d);
    if (differing_ > shownDiffering)
        notes_.push_back(Counted(differing_ - shownDiffering, "more row") +
                         (differing_ - shownDiffering == 1 ? " differs" : " differ"));
    std::string n = "{expect} " + Quoted(s_.expect) + ": " + Counted(compared_, "row") + " compared, " +
                    std::to_string(compared_ - differing_) + " the same, " + std::to_string(differing_) +
                    " differ";
    notes_.push_back(n + Likely(mixUps_.Ranked(), shownMixUps));
}

void TableRun::BadRow(const BadCell& bad)
{
    if (!s_.keepGoing)
        throw reader_.RowRefusal(bad.column, bad.why);
    if (rowReported_)
        return;
    rowReported_ = true;
    if (++badRows_ <= shownBadRows) {
        const std::string column = bad.column == noColumn ? "" : ", column " + Quoted(names()[bad.column]);
        notesAtEnd_.push_back(Where(reader_.line()) + column + ": " + reader_.Readable(bad.why) +
                              ": marked bad_input");
    }
}

void TableRun::Flush()
{
    if (reader_.encoding() == Encoding::Utf16) {
        std::string units;
        AppendUtf16(units, buffer_);
        out_.write(units.data(), static_cast<std::streamsize>(units.size()));
    } else {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    }
    buffer_.clear();
    if (!out_)
        throw Refusal("cannot write the output");
}

void TableRun::Progress(bool last)
{
    if (s_.onProgress)
        s_.onProgress(rows_, last);
}

void TableRun::Summary()
{
    if (!reader_.encodingNote().empty())
        notes_.push_back(reader_.encodingNote());
    notes_.push_back(notation_.Statement(s_.inputName));
    for (const Binding& b : bindings_)
        notes_.push_back(b.Sources());
    for (const std::string& n : notesAtEnd_)
        notes_.push_back(n);
    if (badRows_ > shownBadRows)
        notes_.push_back(Counted(badRows_ - shownBadRows, "more row") + " marked bad_input");
    size_t results = 0;
    for (size_t c : counts_)
        results += c;
    std::string n = Counted(rows_, "row");
    if (results != rows_)
        n += ", " + Counted(results, "result");
    n += ":";
    for (size_t i = 0; i < talvo::statusCount; ++i)
        n += (i ? ", " : " ") + std::to_string(counts_[i]) + " " + talvo::statusList[i].label;
    if (reader_.blankLines())
        n += "; blank lines skipped: " + std::to_string(reader_.blankLines());
    notes_.push_back(n);
    if (rows_ == 0)
        notes_.push_back(Quoted(s_.inputName) + " has a header and no rows");
    ExpectSummary();
}

std::vector<std::string> TableRun::Run(const std::vector<const talvo::Plugin*>& plugins)
{
    ReadHeader();
    for (const talvo::Plugin* p : plugins) {
        bindings_.push_back(binder_->Bind(p->id(), p->name()));
        bindings_.back().plugin = p;
    }
    binder_->CheckAssignments(bindings_);
    for (const std::string& note : binder_->Notes(bindings_))
        notesAtEnd_.push_back(note);
    FindExpectColumn();
    FindExplained();
    DecideNotation();
    WriteHeader();
    try {
        while (reader_.Next(record_)) {
            Row();
            if ((rows_ & 0xffff) == 0)
                Progress(false);
        }
    } catch (...) {
        Progress(true);
        throw;
    }
    Progress(true);
    Flush();
    Summary();
    return notes_;
}

} // namespace

TableOutcome EvaluateTable(const std::vector<const talvo::Plugin*>& plugins, std::FILE* input,
                           const TableSettings& settings, std::ostream& out)
{
    TableRun run(input, settings, out);
    TableOutcome outcome;
    outcome.notes = run.Run(plugins);
    outcome.differing = run.differing();
    outcome.badInput = run.badRows();
    return outcome;
}

} // namespace talvo
