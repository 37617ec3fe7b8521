#include "junction_table.h"

#include "csv.h"
#include "facts.h"
#include "numbers.h"
#include "plugin_list.h"
#include "quoted.h"
#include "reasons.h"
#include "result_status.h"
#include "table_binding.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

namespace vdfhost {

namespace {

using talvo::Quoted;

constexpr size_t shownBadRows = 10;        // with --keep-going, messages for the first rows only
constexpr size_t outputChunk = size_t{1} << 16;

// Why `text` is not a value (empty when it is one); the value goes to the input's member of `in`.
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

// A --set value: a number as the command line writes it, whatever the file's notation.
std::string ParseSetValue(std::string_view text, const talvo::ReadInput& input, talvo::CalcInputs& in)
{
    return ParseValue(text, input, Notation(), in);
}

class Table {
public:
    Table(std::FILE* input, const TableSettings& s, std::ostream& out)
        : s_(s), input_(input), reader_(input, s.notation.delimiter), out_(out)
    {
        counts_.fill(0);
    }
    std::string Run(const std::vector<const talvo::Plugin*>& plugins);

private:
    std::string Where(size_t line) const { return Quoted(s_.inputName) + " line " + std::to_string(line); }
    bool Next(CsvRecord& record);
    void ReadHeader();
    std::optional<size_t> Column(const std::string& name) const { return binder_->Column(name); }
    void DecideNotation();
    void WriteHeader();
    void Row();
    const Binding* RowPlugin(std::string& bad) const;
    void Evaluate(const Binding& b, std::string bad);
    void BadRow(const std::string& message);
    void Flush();
    void Progress(bool last);
    void Summary();

    const TableSettings& s_;
    std::FILE* input_;
    CsvReader reader_;
    Notation notation_; // the file's, decided before the first row
    std::ostream& out_;
    std::ostringstream notes_;
    CsvRecord header_, record_;
    std::optional<TableBinder> binder_;
    std::vector<Binding> bindings_;
    std::optional<size_t> pluginColumn_;
    std::string buffer_;
    std::vector<std::string> notesAtEnd_; // written after the run, so a mistake stays one line
    std::array<size_t, talvo::statusCount> counts_;
    size_t rows_ = 0, blank_ = 0, badRows_ = 0;
    bool rowReported_ = false;
    std::chrono::steady_clock::time_point lastProgress_ = std::chrono::steady_clock::now();
    bool progressShown_ = false;
};

bool Table::Next(CsvRecord& record)
{
    try {
        return reader_.Next(record);
    } catch (const UsageError& e) {
        throw UsageError(Quoted(s_.inputName) + " " + e.what()); // the reader names the line only
    }
}

void Table::ReadHeader()
{
    if (!Next(header_))
        throw UsageError(Quoted(s_.inputName) + " is empty: the first row must name the columns");
    binder_.emplace(std::vector<std::string>(header_.fields.begin(), header_.fields.begin() + header_.count),
                    s_.inputName, Where(reader_.line()), s_.maps, s_.sets, ParseSetValue);
    pluginColumn_ = Column("plugin");
}

// The file's notation from the cells of every column read (notation.h).
void Table::DecideNotation()
{
    std::vector<size_t> columns;
    for (const Binding& b : bindings_)
        for (const Feed& f : b.feeds)
            columns.push_back(f.column);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    notation_ = DetectNotation(input_, s_.inputName, reader_.separator(), columns,
                               header_.fields, s_.notation);
}

void Table::WriteHeader()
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
    }
    for (const std::string& name : added)
        if (const std::optional<size_t> c = Column(name))
            throw UsageError(Where(1) + ": the input has a column " + Quoted(header_.fields[*c]) +
                             " already, and the output adds its own; rename it");
    if (reader_.byteOrderMark())
        buffer_ += "\xEF\xBB\xBF";
    buffer_ += header_.RawFields(header_.count);
    for (const std::string& name : added)
        (buffer_ += sep) += name;
    buffer_ += header_.lineEnd;
}

// The plug-in a row's plugin column names, or null with `bad` saying why.
const Binding* Table::RowPlugin(std::string& bad) const
{
    const std::string& cell = record_.fields[*pluginColumn_];
    const std::string wanted = Normal(cell);
    for (const Binding& b : bindings_)
        for (const std::string& n : b.names)
            if (n == wanted)
                return &b;
    std::string given;
    for (const Binding& b : bindings_)
        given += (given.empty() ? "" : ", ") + b.id;
    bad = Where(reader_.line()) + ", column " + Quoted(header_.fields[*pluginColumn_]) + ": " +
          Quoted(cell) + " is none of the plug-ins given (" + given + ")";
    return nullptr;
}

void Table::Row()
{
    if (record_.Blank()) {
        ++blank_;
        return;
    }
    ++rows_;
    rowReported_ = false;
    const char sep = reader_.separator();
    std::string bad;
    if (record_.count != header_.count)
        bad = Where(reader_.line()) + ": " + std::to_string(record_.count) +
              " fields, the header has " + std::to_string(header_.count);
    // The cells as the file has them; a short row is padded and a long one cut to the header's
    // columns, so the results line up.
    const size_t kept = std::min(record_.count, header_.count);
    buffer_ += record_.RawFields(kept);
    buffer_.append(header_.count - kept, sep);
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

void Table::Evaluate(const Binding& b, std::string bad)
{
    const char sep = reader_.separator();
    talvo::CalcInputs in = b.base;
    for (size_t i = 0; bad.empty() && i < b.feeds.size(); ++i) {
        const Feed& f = b.feeds[i];
        const std::string why = ParseValue(record_.fields[f.column], *f.input, notation_, in);
        if (!why.empty())
            bad = Where(reader_.line()) + ", column " + Quoted(header_.fields[f.column]) + ": " + why;
    }
    if (!bad.empty()) {
        BadRow(bad);
        ++counts_[static_cast<size_t>(talvo::ResultStatus::BadInput)];
        ((buffer_ += sep) += sep) += FactOf(talvo::ResultStatus::BadInput).label;
        // The reason is the message without the file and line: "column 'D': 'x' is not a number".
        const std::string where = Where(reader_.line());
        const size_t cut = bad.compare(0, where.size(), where) == 0 ? where.size() + 2 : 0;
        buffer_ += sep;
        AppendCsvField(buffer_, cut < bad.size() ? bad.substr(cut) : bad, sep);
        if (s_.bits)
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
}

void Table::BadRow(const std::string& message)
{
    if (!s_.keepGoing)
        throw UsageError(message);
    if (rowReported_)
        return;
    rowReported_ = true;
    if (++badRows_ <= shownBadRows)
        notesAtEnd_.push_back(message + ": marked bad_input");
}

void Table::Flush()
{
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    if (!out_)
        throw UsageError("cannot write the output");
}

// On a terminal: "vdfhost table: 1200000 rows" every half second, erased at the end.
void Table::Progress(bool last)
{
    if (!s_.progress)
        return;
    if (last) {
        if (progressShown_)
            std::cerr << "\r" << std::string(40, ' ') << "\r" << std::flush;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastProgress_ < std::chrono::milliseconds(500))
        return;
    lastProgress_ = now;
    progressShown_ = true;
    std::cerr << "\rvdfhost table: " << rows_ << " rows" << std::flush;
}

void Table::Summary()
{
    notes_ << "vdfhost table: " << notation_.Statement(s_.inputName) << "\n";
    for (const Binding& b : bindings_)
        notes_ << "vdfhost table: " << b.Sources() << "\n";
    for (const std::string& n : notesAtEnd_)
        notes_ << "vdfhost table: " << n << "\n";
    if (badRows_ > shownBadRows)
        notes_ << "vdfhost table: " << badRows_ - shownBadRows << " more rows marked bad_input\n";
    size_t results = 0;
    for (size_t c : counts_)
        results += c;
    notes_ << "vdfhost table: " << rows_ << " rows";
    if (results != rows_)
        notes_ << ", " << results << " results";
    notes_ << ":";
    for (size_t i = 0; i < talvo::statusCount; ++i)
        notes_ << (i ? ", " : " ") << counts_[i] << " " << talvo::statusList[i].label;
    if (blank_)
        notes_ << "; blank lines skipped: " << blank_;
    notes_ << "\n";
}

std::string Table::Run(const std::vector<const talvo::Plugin*>& plugins)
{
    ReadHeader();
    for (const talvo::Plugin* p : plugins) {
        bindings_.push_back(binder_->Bind(p->id(), p->name()));
        bindings_.back().plugin = p;
    }
    binder_->CheckAssignments(bindings_);
    for (const std::string& note : binder_->Notes(bindings_))
        notesAtEnd_.push_back(note);
    DecideNotation();
    WriteHeader();
    try {
        while (Next(record_)) {
            Row();
            if ((rows_ & 0xffff) == 0)
                Progress(false);
        }
    } catch (const UsageError&) {
        Progress(true);
        throw;
    }
    Progress(true);
    Flush();
    Summary();
    return notes_.str();
}

} // namespace

std::string EvaluateTable(const std::vector<const talvo::Plugin*>& plugins, std::FILE* input,
                          const TableSettings& settings, std::ostream& out)
{
    Table table(input, settings, out);
    return table.Run(plugins);
}

} // namespace vdfhost
