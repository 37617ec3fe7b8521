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

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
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

constexpr size_t shownBadRows = 10;        // with --keep-going, messages for the first rows only
constexpr size_t shownDiffering = 10;      // with --expect, the first rows that differ
constexpr size_t shownMixUps = 3;          // and the first mix-ups that would explain one
constexpr size_t outputChunk = size_t{1} << 16;

// The file's encoding as its bytes show it or --encoding says it, and what to tell the user
// about it (nothing for UTF-8 as found). Unknown for a pipe without --encoding: its header
// decides.
struct FileEncoding {
    Encoding encoding;
    std::string note;
};

std::string Byte(unsigned char b)
{
    return std::string("0x") + "0123456789ABCDEF"[b >> 4] + "0123456789ABCDEF"[b & 15];
}

FileEncoding DecideEncoding(std::FILE* input, const TableSettings& s)
{
    const std::string file = Quoted(s.inputName);
    const Encoding given = s.encoding;
    EncodingEvidence e;
    bool looked;
    try {
        looked = LookAtEncoding(input, e);
    } catch (const UsageError& x) {
        throw UsageError(file + " " + x.what());
    }
    if (e.bigEndian)
        throw UsageError(file + " is UTF-16 big-endian: save it as Unicode text (UTF-16 "
                         "little-endian) or as CSV UTF-8");
    if (e.utf16 && given != Encoding::Unknown && given != Encoding::Utf16)
        throw UsageError("--encoding " + std::string(EncodingName(given)) + ": " + file +
                         " begins with the UTF-16 byte-order mark FF FE; --encoding utf-16 reads it");
    if (e.utf16 || given == Encoding::Utf16)
        return {Encoding::Utf16, e.utf16 ? file + " is UTF-16 (byte-order mark FF FE): read so and written so" : ""};
    if (e.valid)
        return {looked && given == Encoding::Unknown ? Encoding::Utf8 : given, ""};
    const std::string where = "line " + std::to_string(e.line) + " has byte " + Byte(e.byte);
    if (given == Encoding::Utf8)
        throw UsageError(file + " is not UTF-8: " + where + "; --encoding windows-1252 reads it as Windows-1252");
    if (given == Encoding::Windows1252)
        return {given, ""};
    return {Encoding::Windows1252, file + " is not UTF-8 (" + where + "): read as Windows-1252 and written so"};
}

// One run over a table: its reader, the file's notation, the bindings and the counts.
class TableRun {
public:
    TableRun(std::FILE* input, const TableSettings& s, const FileEncoding& encoding, std::ostream& out)
        : s_(s), input_(input), encoding_(encoding),
          reader_(input, s.notation.delimiter, nullptr, encoding.encoding == Encoding::Utf16), out_(out)
    {
        counts_.fill(0);
    }
    std::string Run(const std::vector<const talvo::Plugin*>& plugins);
    size_t differing() const { return differing_; }
    size_t badRows() const { return badRows_; }

private:
    std::string Where(size_t line) const { return Quoted(s_.inputName) + " line " + std::to_string(line); }
    void ReadHeader();
    std::optional<size_t> Column(const std::string& name) const { return binder_->Column(name); }
    void DecideNotation();
    void WriteHeader();
    void FindExplained();
    void AppendExplained(const Binding& b, const talvo::CalcInputs* in, double r);
    void Row();
    const Binding* RowPlugin(std::string& bad) const;
    void Evaluate(const Binding& b, std::string bad);
    void FindExpectColumn();
    std::string ReadExpected(double& expected) const;
    void Compare(const Binding& b, const talvo::CalcInputs& in, double r, double expected);
    std::string Differs(const Binding& b, const talvo::CalcInputs& in, double r,
                        std::string_view printed, double expected);
    void ExpectSummary();
    void BadRow(const std::string& message);
    void Flush();
    void Progress(bool last);
    void Summary();

    std::string ForConsole(const std::string& message) const;

    const TableSettings& s_;
    std::FILE* input_;
    FileEncoding encoding_;
    std::vector<std::string> names_; // the header's names as UTF-8, for matching and messages
    CsvReader reader_;
    Notation notation_; // the file's, decided before the first row
    std::ostream& out_;
    std::ostringstream notes_;
    CsvRecord header_, record_;
    std::optional<TableBinder> binder_;
    std::vector<Binding> bindings_;
    std::optional<size_t> pluginColumn_, expectColumn_;
    std::vector<char> readColumns_; // the columns whose cells the rows need
    std::vector<std::vector<LabelledInput>> reads_; // each binding's read inputs, for MixUps
    // With explain: the names of each block of result columns (one block with a plugin column
    // or one plug-in, all the plug-ins' names in it; else one a binding).
    std::vector<std::vector<std::string>> explained_;
    std::string buffer_;
    std::vector<std::string> notesAtEnd_; // written after the run, so a mistake stays one line
    std::array<size_t, talvo::statusCount> counts_;
    size_t rows_ = 0, blank_ = 0, badRows_ = 0;
    size_t compared_ = 0, differing_ = 0;
    std::vector<std::string> differingRows_;                // the first shownDiffering
    std::vector<std::pair<std::string, size_t>> mixUps_;    // each explanation, its rows
    bool rowReported_ = false;
    std::chrono::steady_clock::time_point lastProgress_ = std::chrono::steady_clock::now();
    bool progressShown_ = false;
};

void TableRun::ReadHeader()
{
    if (!reader_.Next(header_, s_.inputName))
        throw UsageError(Quoted(s_.inputName) + " is empty: the first row must name the columns");
    if (encoding_.encoding == Encoding::Unknown) { // a pipe: its first line decides
        const bool utf8 = EvidenceOf(header_.line).valid;
        encoding_.encoding = utf8 ? Encoding::Utf8 : Encoding::Windows1252;
        if (!utf8)
            encoding_.note = Quoted(s_.inputName) + " line 1 is not UTF-8: read as Windows-1252 and written so";
    }
    for (size_t i = 0; i < header_.count; ++i)
        names_.push_back(encoding_.encoding == Encoding::Windows1252
                             ? Utf8FromWindows1252(header_.fields[i]) : header_.fields[i]);
    binder_.emplace(names_, s_.inputName, Where(reader_.line()), s_.maps, s_.sets, ParseSetValue);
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
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    notation_ = DetectNotation(input_, s_.inputName, reader_.separator(), columns, names_,
                               s_.notation, encoding_.encoding == Encoding::Utf16);
    if (pluginColumn_)
        columns.push_back(*pluginColumn_);
    for (const size_t c : columns) {
        if (c >= readColumns_.size())
            readColumns_.resize(c + 1);
        readColumns_[c] = 1;
    }
    reader_.KeepOnly(&readColumns_);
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
            throw UsageError(Where(1) + ": the input has a column " + Quoted(names_[*c]) +
                             " already, and the output adds its own; rename it");
    if (encoding_.encoding == Encoding::Utf16 && !s_.console)
        out_.write("\xFF\xFE", 2); // Flush writes the rest in UTF-16 too
    if (reader_.byteOrderMark() && !s_.console)
        buffer_ += "\xEF\xBB\xBF";
    buffer_ += header_.RawFields(header_.count);
    for (const std::string& name : added)
        (buffer_ += sep) += name;
    buffer_ += header_.lineEnd;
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
            throw UsageError("--explain: " + b.id + " is no plug-in of the list, whose bodies the "
                             "values on the way come from");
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
        throw UsageError(Where(reader_.line()) + ": " + b.id + " gives " + Shortest(r) +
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
const Binding* TableRun::RowPlugin(std::string& bad) const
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
    bad = Where(reader_.line()) + ", column " + Quoted(header_.fields[*pluginColumn_]) + ": " +
          Quoted(cell) + " is none of the plug-ins given (" + given + ")";
    return nullptr;
}

void TableRun::Row()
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
        bad = Where(reader_.line()) + ": " + Counted(record_.count, "field") +
              ", the header has " + std::to_string(header_.count);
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

void TableRun::Evaluate(const Binding& b, std::string bad)
{
    const char sep = reader_.separator();
    talvo::CalcInputs in = b.base;
    for (size_t i = 0; bad.empty() && i < b.feeds.size(); ++i) {
        const Feed& f = b.feeds[i];
        const std::string why = ParseValue(record_.cells[f.column], *f.input, notation_, in);
        if (!why.empty())
            bad = Where(reader_.line()) + ", column " + Quoted(header_.fields[f.column]) + ": " + why;
    }
    double expected = 0;
    if (bad.empty() && expectColumn_)
        bad = ReadExpected(expected);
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

// The --expect cell of the row, or why it is none (a message naming the line and column).
std::string TableRun::ReadExpected(double& expected) const
{
    const std::string_view cell = record_.cells[*expectColumn_];
    const std::string_view t = Trimmed(cell);
    std::string why = t.empty() ? "no value" : notation_.Read(t, expected);
    if (why.empty())
        return why;
    return Where(reader_.line()) + ", column " + Quoted(header_.fields[*expectColumn_]) + ": " + why;
}

// --expect: the column, which must hold one value for the one result of each row.
void TableRun::FindExpectColumn()
{
    if (s_.expect.empty())
        return;
    expectColumn_ = Column(s_.expect);
    if (!expectColumn_)
        throw UsageError("--expect " + Quoted(s_.expect) + ": " + Where(1) + " has no column " +
                         Quoted(s_.expect));
    if (!pluginColumn_ && bindings_.size() > 1)
        throw UsageError("--expect " + Quoted(s_.expect) + " checks one result a row: give one "
                         "plug-in, or a plugin column naming each row's");
    for (const Binding& b : bindings_) {
        reads_.emplace_back();
        for (const ReadArgument& a : b.arguments)
            reads_.back().push_back({a.input, a.Label()});
    }
}

void TableRun::Compare(const Binding& b, const talvo::CalcInputs& in, double r, double expected)
{
    const std::string_view printed = Trimmed(record_.cells[*expectColumn_]);
    ++compared_;
    const bool same = MatchesPrinted(printed, notation_.ReadMark(), expected, r);
    buffer_ += reader_.separator();
    buffer_ += same ? "same" : "differs";
    if (same)
        return;
    const std::string message = Differs(b, in, r, printed, expected);
    if (++differing_ <= shownDiffering)
        differingRows_.push_back(ForConsole(message));
}

// "'h.csv' line 3: 'host' 10.895, KV_4armig gives 10.804359590076912 from volume 20,
// integerValue (diameter) 1000, ...; as with volume and integerValue (diameter) swapped".
std::string TableRun::Differs(const Binding& b, const talvo::CalcInputs& in, double r,
                           std::string_view printed, double expected)
{
    const std::vector<LabelledInput>& reads = reads_[static_cast<size_t>(&b - bindings_.data())];
    std::string m = Where(reader_.line()) + ", column " + Quoted(header_.fields[*expectColumn_]) +
                    ": " + Quoted(printed) + ", " + b.id + " gives " + Shortest(r) + " from";
    for (size_t i = 0; i < reads.size(); ++i) {
        const talvo::ReadInput& input = *reads[i].input;
        m += (i ? ", " : " ") + reads[i].label + " " +
             (input.isInteger ? std::to_string(in.*input.integer) : Shortest(in.*input.real));
    }
    // Every mix-up that gives the printed value: an out-of-range 1e11 has several.
    std::string what;
    size_t found = 0;
    for (const MixUp& x : MixUps(reads, in)) {
        if (!MatchesPrinted(printed, notation_.ReadMark(), expected, b.plugin->calc(x.in)))
            continue;
        if (++found <= shownMixUps)
            what += (what.empty() ? "" : ", or ") + x.what;
        auto seen = std::find_if(mixUps_.begin(), mixUps_.end(),
                                 [&](const auto& e) { return e.first == x.what; });
        if (seen == mixUps_.end())
            mixUps_.emplace_back(x.what, 1);
        else
            ++seen->second;
    }
    if (found > shownMixUps)
        what += ", or " + std::to_string(found - shownMixUps) + " more";
    if (what.empty())
        return m + "; none of the usual mix-ups gives it";
    return m + "; as with " + what;
}

// "--expect 'host': 1200 rows compared, 1195 the same, 5 differ (5 as with ... swapped)"
void TableRun::ExpectSummary()
{
    if (!expectColumn_)
        return;
    for (const std::string& d : differingRows_)
        notes_ << "vdfhost table: " << d << "\n";
    if (differing_ > shownDiffering)
        notes_ << "vdfhost table: " << Counted(differing_ - shownDiffering, "more row")
               << (differing_ - shownDiffering == 1 ? " differs\n" : " differ\n");
    notes_ << "vdfhost table: --expect " << Quoted(s_.expect) << ": " << Counted(compared_, "row")
           << " compared, " << compared_ - differing_
           << " the same, " << differing_ << " differ";
    // The mix-ups that explain the most rows first; the first of them is the likely one.
    std::stable_sort(mixUps_.begin(), mixUps_.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string why;
    for (size_t i = 0; i < mixUps_.size() && i < shownMixUps; ++i)
        why += (i ? ", " : "") + mixUps_[i].first + " in " + std::to_string(mixUps_[i].second);
    if (!why.empty())
        why = "; likely " + why + (mixUps_.size() > shownMixUps ? ", ..." : "");
    notes_ << why << "\n";
}

void TableRun::BadRow(const std::string& message)
{
    if (!s_.keepGoing)
        throw UsageError(ForConsole(message));
    if (rowReported_)
        return;
    rowReported_ = true;
    if (++badRows_ <= shownBadRows)
        notesAtEnd_.push_back(ForConsole(message) + ": marked bad_input");
}

// A message about a row, built from the file's bytes (as its reason column shows them), with
// those bytes after the file's name in UTF-8.
std::string TableRun::ForConsole(const std::string& message) const
{
    const std::string file = Quoted(s_.inputName);
    if (encoding_.encoding != Encoding::Windows1252 || message.compare(0, file.size(), file) != 0)
        return message;
    return file + Utf8FromWindows1252(std::string_view(message).substr(file.size()));
}

void TableRun::Flush()
{
    if (encoding_.encoding == Encoding::Utf16) {
        std::string units;
        AppendUtf16(units, buffer_);
        out_.write(units.data(), static_cast<std::streamsize>(units.size()));
    } else {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    }
    buffer_.clear();
    if (!out_)
        throw UsageError("cannot write the output");
}

// On a terminal: "vdfhost table: 1200000 rows" every half second, erased at the end.
void TableRun::Progress(bool last)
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
    std::cerr << "\rvdfhost table: " << Counted(rows_, "row") << std::flush;
}

void TableRun::Summary()
{
    if (!encoding_.note.empty())
        notes_ << "vdfhost table: " << encoding_.note << "\n";
    notes_ << "vdfhost table: " << notation_.Statement(s_.inputName) << "\n";
    for (const Binding& b : bindings_)
        notes_ << "vdfhost table: " << b.Sources() << "\n";
    for (const std::string& n : notesAtEnd_)
        notes_ << "vdfhost table: " << n << "\n";
    if (badRows_ > shownBadRows)
        notes_ << "vdfhost table: " << Counted(badRows_ - shownBadRows, "more row") << " marked bad_input\n";
    size_t results = 0;
    for (size_t c : counts_)
        results += c;
    notes_ << "vdfhost table: " << Counted(rows_, "row");
    if (results != rows_)
        notes_ << ", " << Counted(results, "result");
    notes_ << ":";
    for (size_t i = 0; i < talvo::statusCount; ++i)
        notes_ << (i ? ", " : " ") << counts_[i] << " " << talvo::statusList[i].label;
    if (blank_)
        notes_ << "; blank lines skipped: " << blank_;
    notes_ << "\n";
    ExpectSummary();
}

std::string TableRun::Run(const std::vector<const talvo::Plugin*>& plugins)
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
        while (reader_.Next(record_, s_.inputName)) {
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

TableOutcome EvaluateTable(const std::vector<const talvo::Plugin*>& plugins, std::FILE* input,
                           const TableSettings& settings, std::ostream& out)
{
    TableRun run(input, settings, DecideEncoding(input, settings), out);
    TableOutcome outcome;
    outcome.notes = run.Run(plugins);
    outcome.differing = run.differing();
    outcome.badInput = run.badRows();
    return outcome;
}

} // namespace talvo
