#include "junction_table.h"

#include "csv.h"
#include "facts.h"
#include "numbers.h"
#include "plugin_list.h"
#include "quoted.h"
#include "result_status.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace vdfhost {

namespace {

using talvo::Quoted;

constexpr size_t shownBadRows = 10;        // with --keep-going, messages for the first rows only
constexpr size_t outputChunk = size_t{1} << 16;

// How column and argument names are matched: without surrounding blanks, in any case.
std::string_view Trimmed(std::string_view s);

std::string Normal(std::string_view s)
{
    std::string out(Trimmed(s));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// One argument a plug-in reads, with its plug-in's own name (alias) and default.
struct ReadArgument {
    std::string name, alias, defaultText;
    bool isInteger = false;
    std::string Label() const { return alias == name ? name : name + " (" + alias + ")"; }
};

double talvo::CalcInputs::*RealField(const std::string& name)
{
    using In = talvo::CalcInputs;
    if (name == "capacity") return &In::capacity;
    if (name == "baseTime") return &In::baseTime;
    if (name == "volume") return &In::volume;
    if (name == "periodLength") return &In::periodLength;
    if (name == "delayParameter") return &In::delayParameter;
    if (name == "volumeDivisor") return &In::volumeDivisor;
    return nullptr; // integerValue
}

// The plug-in list's arguments; for a plug-in not in the list, all seven with vdfhost's defaults.
std::vector<ReadArgument> ArgumentsOf(const talvo::PluginFact* fact)
{
    std::vector<ReadArgument> args;
    if (fact) {
        for (size_t i = 0; i < fact->argumentCount; ++i) {
            const talvo::ArgumentFact& a = fact->arguments[i];
            args.push_back({a.argument, a.alias, a.defaultText, a.isInteger});
        }
        return args;
    }
    for (const talvo::CalcArgumentFact& a : talvo::calcArguments)
        args.push_back({a.name, a.name, DefaultText(nullptr, a.name), a.isInteger});
    return args;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Why `text` is not a value (empty when it is one); the value goes to in.*real, or to
// in.integerValue when `real` is null.
std::string ParseValue(std::string_view text, double talvo::CalcInputs::*real,
                       const Notation& notation, talvo::CalcInputs& in)
{
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return "no value";
    double v;
    if (std::string why = notation.Read(t, v); !why.empty())
        return why;
    if (real) {
        in.*real = v;
        return {};
    }
    if (!(v == std::floor(v)))
        return Quoted(text) + " is not a whole number";
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return Quoted(text) + " is outside the 32-bit integers (-2147483648 to 2147483647)";
    in.integerValue = static_cast<int32_t>(v);
    return {};
}

// "argument=text" from --map or --set.
struct Assignment {
    std::string option, argument, text;
    bool used = false;
};

std::vector<Assignment> ParseAssignments(const std::string& option,
                                         const std::vector<std::string>& items)
{
    std::vector<Assignment> out;
    for (const std::string& item : items) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
            throw UsageError(option + " " + Quoted(item) + ": write ARGUMENT=" +
                             (option == "--map" ? "COLUMN" : "VALUE"));
        out.push_back({option, item.substr(0, eq), item.substr(eq + 1)});
    }
    return out;
}

// Where one of Calc's read inputs comes from in every row.
struct Feed {
    size_t column;
    double talvo::CalcInputs::*real; // null: integerValue
};

// One plug-in with the columns feeding it and the values of the arguments that have none.
struct Binding {
    const talvo::Plugin* plugin = nullptr;
    std::vector<std::string> names; // what a plugin column may call it, normalised
    std::string id;
    talvo::CalcInputs base;
    std::vector<ReadArgument> arguments;
    std::vector<Feed> feeds;
    bool readsBaseTime = false;
    // What feeds each argument, for the note: "volume from 'volume'", "baseTime 0", ...
    std::string fromColumns, fromSet, fromDefaults;
    std::string Sources() const
    {
        std::string s = id + " reads " + fromColumns;
        if (!fromSet.empty())
            s += "; --set " + fromSet;
        if (!fromDefaults.empty())
            s += "; defaults " + fromDefaults;
        return s;
    }
};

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
    std::optional<size_t> Column(const std::string& name) const;
    Binding Bind(const talvo::Plugin& plugin);
    void BindArgument(Binding& b, const ReadArgument& a);
    void WriteHeader();
    void CheckAssignments() const;
    void NoteUnreadColumns();
    void DecideNotation();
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
    std::map<std::string, size_t> columns_; // normalised header name -> column
    std::vector<Assignment> maps_, sets_;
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
    for (size_t i = 0; i < header_.count; ++i) {
        const std::string name = Normal(header_.fields[i]);
        if (name.empty())
            continue;
        const auto [at, fresh] = columns_.emplace(name, i);
        if (!fresh)
            throw UsageError(Where(reader_.line()) + ": column " + Quoted(header_.fields[i]) +
                             " appears twice (columns " + std::to_string(at->second + 1) +
                             " and " + std::to_string(i + 1) + ")");
    }
    pluginColumn_ = Column("plugin");
}

std::optional<size_t> Table::Column(const std::string& name) const
{
    const auto it = columns_.find(Normal(name));
    if (it == columns_.end())
        return std::nullopt;
    return it->second;
}

// One argument: --set, then --map, then a column of Calc's name or the plug-in's, then the
// default.
void Table::BindArgument(Binding& b, const ReadArgument& a)
{
    const auto names = [&a](const Assignment& x) {
        return Normal(x.argument) == Normal(a.name) || Normal(x.argument) == Normal(a.alias);
    };
    Assignment* set = nullptr;
    Assignment* map = nullptr;
    for (Assignment& x : sets_)
        if (names(x))
            set = &x;
    for (Assignment& x : maps_)
        if (names(x))
            map = &x;
    if (set && map)
        throw UsageError("--set " + Quoted(set->argument) + " and --map " + Quoted(map->argument) +
                         " both give " + a.Label() + ": keep one");
    const auto add = [](std::string& list, const std::string& item) {
        list += (list.empty() ? "" : ", ") + item;
    };
    if (set) {
        set->used = true;
        const std::string why = ParseValue(set->text, RealField(a.name), Notation(), b.base);
        if (!why.empty())
            throw UsageError("--set " + Quoted(set->argument + "=" + set->text) + ": " + why);
        add(b.fromSet, a.name + " " + set->text);
        return;
    }
    std::optional<size_t> column;
    if (map) {
        map->used = true;
        if (!(column = Column(map->text)))
            throw UsageError("--map " + Quoted(map->argument + "=" + map->text) + ": " +
                             Where(1) + " has no column " +
                             Quoted(map->text));
    } else {
        const std::optional<size_t> byName = Column(a.name), byAlias = Column(a.alias);
        if (byName && byAlias && *byName != *byAlias)
            throw UsageError("columns " + Quoted(header_.fields[*byName]) + " and " +
                             Quoted(header_.fields[*byAlias]) + " both name " + a.Label() +
                             " of " + b.id + "; choose one with --map " + a.name + "=COLUMN");
        column = byName ? byName : byAlias;
    }
    if (column) {
        b.feeds.push_back({*column, RealField(a.name)});
        add(b.fromColumns, a.name + " from " + Quoted(header_.fields[*column]));
        return;
    }
    if (a.name == "volume")
        throw UsageError(Quoted(s_.inputName) + " has no column volume: name it with --map volume=COLUMN");
    ParseValue(a.defaultText, RealField(a.name), Notation(), b.base);
    add(b.fromDefaults, a.name + " " + a.defaultText);
}

Binding Table::Bind(const talvo::Plugin& plugin)
{
    Binding b;
    b.plugin = &plugin;
    b.id = plugin.id();
    const talvo::PluginFact* fact = FindFact(b.id);
    // The arguments it does not read get vdfhost's usual values too, though they change nothing.
    for (const talvo::CalcArgumentFact& a : talvo::calcArguments)
        ParseValue(DefaultText(fact, a.name), RealField(a.name), Notation(), b.base);
    b.names = {Normal(b.id), Normal(plugin.name())};
    if (fact)
        for (const char* n : {fact->project, fact->output})
            b.names.push_back(Normal(n));
    else
        notesAtEnd_.push_back(b.id + " is not in the plug-in list: all seven arguments are taken as read");
    b.arguments = ArgumentsOf(fact);
    for (const ReadArgument& a : b.arguments) {
        BindArgument(b, a);
        b.readsBaseTime = b.readsBaseTime || a.name == "baseTime";
    }
    return b;
}

// Every --map and --set names an argument that some plug-in reads.
void Table::CheckAssignments() const
{
    for (const std::vector<Assignment>* list : {&maps_, &sets_})
        for (const Assignment& x : *list) {
            if (x.used)
                continue;
            std::string reads;
            for (const Binding& b : bindings_) {
                reads += reads.empty() ? "" : "; ";
                reads += b.id + " reads ";
                for (size_t i = 0; i < b.arguments.size(); ++i)
                    reads += (i ? ", " : "") + b.arguments[i].Label();
            }
            throw UsageError(x.option + " " + Quoted(x.argument + "=" + x.text) + ": " +
                             Quoted(x.argument) + " is not an argument the plug-in reads (" +
                             reads + ")");
        }
}

// A column named like one of Calc's arguments that no plug-in here reads: said, not used.
void Table::NoteUnreadColumns()
{
    for (const talvo::CalcArgumentFact& a : talvo::calcArguments) {
        const std::optional<size_t> column = Column(a.name);
        if (!column)
            continue;
        bool read = false;
        for (const Binding& b : bindings_)
            for (const Feed& f : b.feeds)
                read = read || f.column == *column;
        if (!read)
            notesAtEnd_.push_back("column " + Quoted(header_.fields[*column]) +
                                  " is not read by " + (bindings_.size() == 1 ? bindings_[0].id : "these plug-ins") +
                                  ": passed through");
    }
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
        const std::string why = ParseValue(record_.fields[f.column], f.real, notation_, in);
        if (!why.empty())
            bad = Where(reader_.line()) + ", column " + Quoted(header_.fields[f.column]) + ": " + why;
    }
    if (!bad.empty()) {
        BadRow(bad);
        ++counts_[static_cast<size_t>(talvo::ResultStatus::BadInput)];
        ((buffer_ += sep) += sep) += FactOf(talvo::ResultStatus::BadInput).label;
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
    maps_ = ParseAssignments("--map", s_.maps);
    sets_ = ParseAssignments("--set", s_.sets);
    for (const talvo::Plugin* p : plugins)
        bindings_.push_back(Bind(*p));
    CheckAssignments();
    NoteUnreadColumns();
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
