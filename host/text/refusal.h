// Why the library refuses what it was given, as a value that each front end words in its own
// terms: vdfhost names its options ("--bounds"), Python its keywords ("bounds="), the page its
// fields. The library itself names no option and prints nothing.
//
//   Refusal r = Refusal::Field("bounds", "t0=0:1", "{arg} is not fitted ({fit})", "baseTime");
//   Word(r, vdfhostNames) == "--bounds 't0=0:1': baseTime is not fitted (--fit)"
//   Word(r, pythonNames)  == "bounds='t0=0:1': baseTime is not fitted (fit=)"
//
// A refusal of a file's content names the file, and the line and column where they are known:
// "'obs.csv' line 3, column 2: '12,5,0' is not a number".
#ifndef TALVO_TEXT_REFUSAL_H
#define TALVO_TEXT_REFUSAL_H

#include <cstddef>
#include <functional>
#include <exception>
#include <string>
#include <string_view>

namespace talvo {

struct Refusal;
bool FromParts(std::string_view parts, Refusal& r);

// Thrown by the library; what() is the refusal with each field under its own name (PlainName).
struct Refusal : std::exception {
    std::string field;    // the request's field the value came in ("bounds"); empty for a file's
    std::string value;    // the value as given, shown quoted; empty when there is none to show
    std::string argument; // the plug-in list's name of the argument concerned, or empty
    std::string file;     // the file the value came from, or empty
    size_t line = 0, column = 0; // 1-based where known, else 0
    std::string columnName; // the column as the file's header names it, shown for its number
    // Why, naming no option: "{arg}" stands for `argument`, "{value}" for `value` quoted (then
    // not shown before the reason), "{NAME}" for the front end's name of the request's field
    // NAME ("{fit}" is vdfhost's "--fit" and Python's "fit="); "{{" is a brace (Literal).
    std::string reason;

    // A refusal already in words that name no option (a file's, or the library's own): taken
    // as they stand, braces and all.
    explicit Refusal(const std::string& words);
    // A refusal in words that may name fields ("say which with {decimal}"); the words' own text
    // (a file name, a cell) goes in through Literal.
    static Refusal Naming(std::string reason);
    // A refusal of the value given in the request's field `field`.
    static Refusal Field(std::string field, std::string value, std::string reason,
                         std::string argument = "");
    // A refusal of a file's content at a line and column (0: not known).
    static Refusal InFile(std::string file, size_t line, size_t column, std::string value,
                          std::string reason, std::string columnName = "");

    const char* what() const noexcept override { return plain_.c_str(); }

private:
    friend bool FromParts(std::string_view parts, Refusal& r);
    Refusal() = default;
    std::string plain_;
};

// A front end's name of a request's field: vdfhost's "--bounds", Python's "bounds=".
using FieldNames = std::function<std::string(const std::string& field)>;

// Text that stands in a reason as it is: every "{" doubled, so that no brace of a file's name
// or a cell is taken for a field.
std::string Literal(std::string_view text);
// A reason, or any text written with "{NAME}" fields, with the fields named by `names`.
std::string Worded(const std::string& reason, const FieldNames& names);

// The refusal in one line, the fields named by `names`: "[FILE[ line L[, column C]]: ]
// [FIELD ][VALUE: ]REASON", C the column's quoted name where the refusal has it (FIELD followed by ": " when no VALUE precedes the reason, and
// directly by the value when its name ends in '=', as a keyword's does).
std::string Word(const Refusal& r, const FieldNames& names);
// The library's own naming of a field, for what(): the field's name as it stands.
std::string PlainName(const std::string& field);

// The refusal as the C interface hands it to Python and the page: field, value, argument,
// file, line, column, the column's name and reason, each ended by a NUL (line and column in
// decimal).
std::string PartsOf(const Refusal& r);
// The refusal PartsOf wrote (FromParts, declared above); false, r untouched, for text that is
// not eight such parts.

} // namespace talvo

#endif
