// How a junction table feeds each plug-in's read arguments: from a column named by Calc's name
// or the plug-in's alias (in any case, without surrounding blanks), from the column `--map`
// names, from `--set`, or, for a parameter of the whole model, from the plug-in's default. An
// attribute of the junction (volume, a diameter, Akcelik's capacity and Q) never takes a default:
// a table without it is refused, naming the columns it did not use and, for every argument
// without a column, the nearest of them and those named as exports name it (columnWords).
// Works on the header's names alone, so it is tested without a file.
#ifndef TALVO_TABLE_BINDING_H
#define TALVO_TABLE_BINDING_H

#include "notation.h"
#include "refusal.h"
#include "plugin_list.h"
#include "text_encoding.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

class Plugin; // loader/plugin.h

// A name as columns and arguments are matched: without surrounding blanks, in lower case.
inline std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
std::string Normal(std::string_view s);
// Whether Normal(s) is `normal` for an `s` without surrounding blanks, without making it.
bool IsNormal(std::string_view s, std::string_view normal);

// What a modeller's table is read with, by `vdfhost table` and by a fit's observations alike.
struct TableReading {
    std::string inputName;          // the file as the user named it, for messages
    std::vector<std::string> maps;  // "argument=column"
    std::vector<std::string> sets;  // "argument=value"
    NotationOptions notation;       // the decimal and thousands marks and the delimiter given
    Encoding encoding = Encoding::Unknown; // as given; Unknown: what the file's bytes show
};

// Reads `text` into the input's member of `in`; returns why it is no value (empty when it is).
using ValueReader = std::string (*)(std::string_view text, const talvo::ReadInput& input,
                                    talvo::CalcInputs& in);

// One argument a plug-in reads, with its plug-in's own name for it and what it describes (for
// a plug-in the list does not hold, what it describes for the first plug-in that reads it).
struct ReadArgument {
    const talvo::ReadInput* input;
    std::string alias, defaultText;
    talvo::Describes describes;
    std::string name() const { return input->name; }
    // "integerValue (diameter)", or "volume" where the plug-in calls it so too
    std::string Label() const { return alias == name() ? name() : name() + " (" + alias + ")"; }
};

// "argument=text" from the request's field map or set.
struct Assignment {
    std::string option, argument, text; // option: the field, "map" or "set"
    bool used = false;
};

// Where one of Calc's read inputs comes from in every row.
struct Feed {
    size_t column;
    const talvo::ReadInput* input;
};

// One plug-in with the columns feeding it and the values of the arguments that have none.
struct Binding {
    const talvo::Plugin* plugin = nullptr; // set by whoever calls it
    std::string id;
    std::vector<std::string> names; // what a plugin column may call it, normalised
    const talvo::PluginFact* fact = nullptr;
    talvo::CalcInputs base;
    std::vector<ReadArgument> arguments;
    std::vector<Feed> feeds;
    std::vector<ReadArgument> missing; // junction attributes without a column or --set
    std::vector<ReadArgument> defaulted; // model parameters at the plug-in's default
    bool readsBaseTime = false;
    // What feeds each argument, for the note: "volume from 'volume'", "baseTime 0", ...
    std::string fromColumns, fromSet, fromDefaults;
    std::string Sources() const;
};

class TableBinder {
public:
    // `header`: the first row's fields; `where`: the file and line for messages ("'t.csv' line
    // 1"). Throws Refusal for a column named twice or a malformed map or set.
    TableBinder(std::vector<std::string> header, std::string inputName, std::string where,
                const std::vector<std::string>& maps, const std::vector<std::string>& sets,
                ValueReader read);

    std::optional<size_t> Column(const std::string& name) const;
    const std::string& Header(size_t column) const { return header_[column]; }

    // The plug-in with this GetID and GetName, bound to the columns; throws Refusal for a
    // map or set that conflicts or does not read.
    Binding Bind(const std::string& id, const std::string& name);
    // After every Bind: throws Refusal for a map or set that no plug-in used, then for the
    // junction attributes without a column or set, listing the columns not used and each
    // attribute's candidates.
    void CheckAssignments(const std::vector<Binding>& bindings) const;
    // What to tell the user: plug-ins not in the list, columns named like an argument that no
    // plug-in here reads, columns named as exports name a parameter left at its default.
    std::vector<std::string> Notes(const std::vector<Binding>& bindings) const;

private:
    void BindArgument(Binding& b, const ReadArgument& a);
    std::optional<size_t> ColumnOf(Binding& b, const ReadArgument& a, Assignment* map) const;
    std::string NearestColumn(const std::string& name) const;
    std::vector<const std::string*> Candidates(const std::vector<const std::string*>& unused,
                                               const ReadArgument& a, bool nearest) const;
    [[noreturn]] void NoColumns(const Binding& b) const;

    std::vector<std::string> header_;
    std::string inputName_, where_;
    std::map<std::string, size_t> columns_; // normalised header name -> column
    std::vector<Assignment> maps_, sets_;
    std::vector<std::string> unlisted_;     // ids of plug-ins the list does not hold
    ValueReader read_;
};

} // namespace talvo

#endif
