#include "table_binding.h"

#include "plugin_facts.h"
#include "result_status.h"
#include "numbers.h"
#include "refusal.h"
#include "suggest.h"

#include <algorithm>

namespace talvo {

std::string Normal(std::string_view s)
{
    std::string out(Trimmed(s));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsNormal(std::string_view s, std::string_view normal)
{
    if (s.size() != normal.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != normal[i])
            return false;
    }
    return true;
}

std::string Binding::Sources() const
{
    std::string s = id + " reads " + fromColumns;
    if (!fromSet.empty())
        s += "; {set} " + fromSet;
    if (!fromDefaults.empty())
        s += "; defaults " + fromDefaults;
    return s;
}

namespace {

// The list's arguments; for a plug-in not in the list, all seven in Calc's order, each
// describing what it describes for the first plug-in of the list that reads it.
std::vector<ReadArgument> ArgumentsOf(const talvo::PluginFact* fact)
{
    std::vector<ReadArgument> args;
    if (fact) {
        for (size_t i = 0; i < fact->argumentCount; ++i) {
            const talvo::ArgumentFact& a = fact->arguments[i];
            args.push_back({a.input, a.alias, a.defaultText, a.describes});
        }
        return args;
    }
    for (const talvo::ReadInput* r : InCalcOrder()) {
        const talvo::ArgumentFact* a = FirstReader(r->name);
        args.push_back({r, r->name, DefaultText(nullptr, r->name),
                        a ? a->describes : talvo::Describes::Model});
    }
    return args;
}

// `field` is the request's: "map" (argument=column) or "set" (argument=value).
std::vector<Assignment> ParseAssignments(const std::string& field,
                                         const std::vector<std::string>& items)
{
    std::vector<Assignment> out;
    for (const std::string& item : items) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
            throw Refusal::Field(field, item, std::string("write ARGUMENT=") +
                                 (field == "map" ? "COLUMN" : "VALUE"));
        out.push_back({field, item.substr(0, eq), item.substr(eq + 1)});
    }
    return out;
}

// The columns the argument may be meant to read, by the one did-you-mean policy (suggest.h):
// a near spelling of one of its names ("diamter"), else the one column that starts as its name
// does ("Durchmesser", "D" for diameter).
std::vector<const std::string*> Nearest(const std::vector<const std::string*>& columns, const ReadArgument& a)
{
    std::vector<std::string> normal;
    for (const std::string* c : columns)
        normal.push_back(Normal(*c));
    std::vector<const std::string*> found;
    for (const std::string& name : {Normal(a.alias), Normal(a.name())}) {
        for (const std::string& n : NearestWords(name, normal))
            found.push_back(columns[std::find(normal.begin(), normal.end(), n) - normal.begin()]);
        if (!found.empty())
            break;
    }
    return found;
}

} // namespace

TableBinder::TableBinder(std::vector<std::string> header, std::string inputName,
                         std::string where, const std::vector<std::string>& maps,
                         const std::vector<std::string>& sets, ValueReader read)
    : header_(std::move(header)), inputName_(std::move(inputName)), where_(std::move(where)),
      maps_(ParseAssignments("map", maps)), sets_(ParseAssignments("set", sets)), read_(read)
{
    for (size_t i = 0; i < header_.size(); ++i) {
        const std::string name = Normal(header_[i]);
        if (name.empty())
            continue;
        const auto [at, fresh] = columns_.emplace(name, i);
        if (!fresh)
            throw Refusal::InFile(inputName_, 1, 0, "", "column " + Quoted(header_[i]) + " appears twice (columns " +
                                  std::to_string(at->second + 1) + " and " + std::to_string(i + 1) + ")");
    }
}

std::optional<size_t> TableBinder::Column(const std::string& name) const
{
    const auto it = columns_.find(Normal(name));
    if (it == columns_.end())
        return std::nullopt;
    return it->second;
}

Binding TableBinder::Bind(const std::string& id, const std::string& name)
{
    Binding b;
    b.id = id;
    b.fact = FindFact(id);
    // The arguments it does not read get vdfhost's usual values too, though they change nothing.
    b.base = DefaultInputs(b.fact);
    b.names = {Normal(id), Normal(name)};
    if (b.fact)
        for (const char* n : {b.fact->project, b.fact->output})
            b.names.push_back(Normal(n));
    else
        unlisted_.push_back(id);
    b.arguments = ArgumentsOf(b.fact);
    for (const ReadArgument& a : b.arguments)
        BindArgument(b, a);
    b.readsBaseTime = ReadsBaseTime(b.fact);
    return b;
}

namespace {

void Add(std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; }

bool Names(const Assignment& x, const ReadArgument& a)
{
    return Normal(x.argument) == Normal(a.name()) || Normal(x.argument) == Normal(a.alias);
}

} // namespace

// One argument: --set, then --map, then a column of Calc's name or the plug-in's, then the
// default of a model-wide parameter; a junction's own attribute has no default.
void TableBinder::BindArgument(Binding& b, const ReadArgument& a)
{
    Assignment* set = nullptr;
    Assignment* map = nullptr;
    for (Assignment& x : sets_)
        if (Names(x, a))
            set = &x;
    for (Assignment& x : maps_)
        if (Names(x, a))
            map = &x;
    if (set && map)
        throw Refusal::Naming("{set} " + Literal(Quoted(set->argument)) + " and {map} " + Literal(Quoted(map->argument)) +
                      " both give " + a.Label() + ": keep one");
    if (set) {
        set->used = true;
        const std::string why = read_(set->text, *a.input, b.base);
        if (!why.empty())
            throw Refusal::Field("set", set->argument + "=" + set->text, why, a.name());
        Add(b.fromSet, a.name() + " " + set->text);
        return;
    }
    if (const std::optional<size_t> column = ColumnOf(b, a, map)) {
        b.feeds.push_back({*column, a.input});
        Add(b.fromColumns, a.name() + " from " + Quoted(header_[*column]));
        return;
    }
    if (a.describes == talvo::Describes::Junction)
        b.missing.push_back(a); // refused once every --map and --set is known good
    else {
        Add(b.fromDefaults, a.name() + " " + a.defaultText);
        b.defaulted.push_back(a);
    }
}

// The column --map names, or the one of Calc's name or the plug-in's alias.
std::optional<size_t> TableBinder::ColumnOf(Binding& b, const ReadArgument& a, Assignment* map) const
{
    if (map) {
        map->used = true;
        const std::optional<size_t> column = Column(map->text);
        if (!column)
            throw Refusal::Field("map", map->argument + "=" + map->text,
                                 where_ + " has no column " + Quoted(map->text) + NearestColumn(map->text),
                                 a.name());
        return column;
    }
    const std::optional<size_t> byName = Column(a.name()), byAlias = Column(a.alias);
    if (byName && byAlias && *byName != *byAlias)
        throw Refusal::Naming("columns " + Literal(Quoted(header_[*byName])) + " and " +
                      Literal(Quoted(header_[*byAlias])) + " both name " + a.Label() + " of " + b.id +
                      "; choose one with {map} " + a.name() + "=COLUMN");
    return byName ? byName : byAlias;
}

// "; did you mean 'Belastung'?" for a name the header has nearly, or nothing.
std::string TableBinder::NearestColumn(const std::string& name) const
{
    std::vector<std::string> normal;
    for (const std::string& h : header_)
        normal.push_back(Normal(h));
    const std::vector<std::string> near = NearestWords(Normal(name), normal);
    for (size_t i = 0; !near.empty() && i < header_.size(); ++i)
        if (normal[i] == near.front())
            return "; did you mean " + Quoted(header_[i]) + "?";
    return "";
}

// The columns that may give `a`, best first: those named as exports name it (columnWords),
// then, with `nearest`, the nearest by spelling or the first that starts as its name does.
std::vector<const std::string*> TableBinder::Candidates(const std::vector<const std::string*>& unused,
                                                        const ReadArgument& a, bool nearest) const
{
    std::vector<const std::string*> out;
    const talvo::ArgumentFact* fact = nullptr;
    for (const talvo::PluginFact& p : pluginList)
        for (size_t i = 0; !fact && i < p.argumentCount; ++i)
            if (p.arguments[i].input == a.input && a.alias == p.arguments[i].alias)
                fact = &p.arguments[i];
    if (fact && fact->words)
        for (const std::string* c : unused)
            for (const char* const* w = fact->words; *w; ++w)
                if (IsNormal(Trimmed(*c), Normal(*w)) &&
                    std::find(out.begin(), out.end(), c) == out.end())
                    out.push_back(c);
    if (nearest)
        for (const std::string* near : Nearest(unused, a))
            if (std::find(out.begin(), out.end(), near) == out.end())
                out.push_back(near);
    return out;
}

// "'t.csv' has no column for diameter (integerValue) of KV_4armig; columns not used:
// 'Durchmesser', 'name'; did you mean --map diameter=Durchmesser?", every argument without a
// column in one refusal, each with its best candidates.
void TableBinder::NoColumns(const Binding& b) const
{
    std::vector<const std::string*> unused;
    for (size_t i = 0; i < header_.size(); ++i) {
        const bool feeds = std::any_of(b.feeds.begin(), b.feeds.end(),
                                       [i](const Feed& f) { return f.column == i; });
        const std::string n = Normal(header_[i]);
        // A later argument's own column is not a candidate either.
        const bool named = std::any_of(b.arguments.begin(), b.arguments.end(), [&](const ReadArgument& r) {
            return n == Normal(r.name()) || n == Normal(r.alias);
        });
        if (!feeds && !named && !n.empty() && n != "plugin")
            unused.push_back(&header_[i]);
    }
    std::string list, labels, meant, unknown;
    for (const std::string* c : unused)
        Add(list, Literal(Quoted(*c)));
    for (size_t i = 0; i < b.missing.size(); ++i) {
        const ReadArgument& a = b.missing[i];
        const std::string label = a.alias == a.name() ? a.name() : a.alias + " (" + a.name() + ")";
        labels += (i == 0 ? "" : i + 1 == b.missing.size() ? " or " : ", ") + label;
        const std::vector<const std::string*> near = Candidates(unused, a, true);
        if (near.empty()) {
            unknown += (unknown.empty() ? "" : "; ") + std::string(b.missing.size() > 1 ? label + ": " : "") +
                       "name one with {map} " + a.alias + "=COLUMN or give one value with {set} " +
                       a.alias + "=VALUE";
            continue;
        }
        meant += (meant.empty() ? "" : " ") + std::string("{map} ") + Literal(talvo::ShellWord(a.alias + "=" + *near[0]));
        if (near.size() > 1)
            meant += " (or " + Literal(Quoted(*near[1])) + ")";
    }
    std::string message = Literal(Quoted(inputName_)) + " has no column for " + labels + " of " + b.id +
                          "; columns not used: " + (list.empty() ? "none" : list);
    if (!meant.empty())
        message += "; did you mean " + meant + "?";
    if (!unknown.empty())
        message += (meant.empty() ? "; " : " ") + unknown;
    throw Refusal::Naming(message);
}

// Every --map and --set names an argument that some plug-in reads, and every junction attribute
// has a column or a value.
void TableBinder::CheckAssignments(const std::vector<Binding>& bindings) const
{
    for (const std::vector<Assignment>* list : {&maps_, &sets_})
        for (const Assignment& x : *list) {
            if (x.used)
                continue;
            std::string reads;
            for (const Binding& b : bindings) {
                reads += reads.empty() ? "" : "; ";
                reads += b.id + " reads ";
                for (size_t i = 0; i < b.arguments.size(); ++i)
                    reads += (i ? ", " : "") + b.arguments[i].Label();
            }
            throw Refusal::Field(x.option, x.argument + "=" + x.text,
                                 Quoted(x.argument) + " is not an argument the plug-in reads (" +
                                 reads + ")");
        }
    for (const Binding& b : bindings)
        if (!b.missing.empty())
            NoColumns(b);
}

// A column named like one of Calc's arguments that no plug-in here reads: said, not used.
std::vector<std::string> TableBinder::Notes(const std::vector<Binding>& bindings) const
{
    std::vector<std::string> notes;
    for (const std::string& id : unlisted_)
        notes.push_back(id + " is not in the plug-in list: all seven arguments are taken as read");
    for (const talvo::ReadInput* r : InCalcOrder()) {
        const std::optional<size_t> column = Column(r->name);
        if (!column)
            continue;
        bool read = false;
        for (const Binding& b : bindings)
            for (const Feed& f : b.feeds)
                read = read || f.column == *column;
        if (!read)
            notes.push_back("column " + Quoted(header_[*column]) + " is not read by " +
                            (bindings.size() == 1 ? bindings[0].id : "these plug-ins") +
                            ": passed through");
    }
    // A column named as exports name a parameter that takes its default: suggested, not read.
    std::vector<const std::string*> all;
    for (const std::string& h : header_)
        all.push_back(&h);
    for (const Binding& b : bindings)
        for (const ReadArgument& a : b.defaulted)
            for (const std::string* c : Candidates(all, a, false))
                notes.push_back("column " + Quoted(*c) + " may be " + a.Label() + " of " + b.id +
                                ", which takes its default " + a.defaultText + ": {map} " +
                                talvo::ShellWord(a.alias + "=" + *c) + " reads it");
    return notes;
    return notes;
}

} // namespace talvo
