/*
 * Builds refusals and turns them into one line of text. The factory functions fill the parts, then
 * word them once under the plain field names for what(); a front end calls Word on the same parts
 * with its own names. Filled expands the braces for both Word and Worded. PartsOf and FromParts
 * carry a refusal across an interface as text, in one fixed order of parts that both must keep.
 */
#include "refusal.h"

#include "quoted.h"

namespace talvo {

Refusal::Refusal(const std::string& words) : reason(Literal(words)), plain_(words) {}

Refusal Refusal::Naming(std::string reason)
{
    Refusal r;
    r.reason = std::move(reason);
    // Worded last, since it reads the parts set above. A part changed later does not change
    // what().
    r.plain_ = Word(r, PlainName);
    return r;
}

Refusal Refusal::Field(std::string field, std::string value, std::string reason,
                       std::string argument)
{
    Refusal r;
    r.field = std::move(field);
    r.value = std::move(value);
    r.reason = std::move(reason);
    r.argument = std::move(argument);
    r.plain_ = Word(r, PlainName);
    return r;
}

Refusal Refusal::InFile(std::string file, size_t line, size_t column, std::string value,
                        std::string reason, std::string columnName)
{
    Refusal r;
    r.file = std::move(file);
    r.line = line;
    r.column = column;
    r.columnName = std::move(columnName);
    r.value = std::move(value);
    r.reason = std::move(reason);
    r.plain_ = Word(r, PlainName);
    return r;
}

std::string PlainName(const std::string& field) { return field; }

std::string Literal(std::string_view text)
{
    // Only the opening brace is doubled, as a lone '}' means nothing to Filled: "a{b}" becomes
    // "a{{b}" and is shown as "a{b}" again.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '{')
            out += c;
    }
    return out;
}

namespace {

constexpr const char* valueField = "{value}";

// `reason` with "{arg}" the argument, "{value}" the value quoted and every other "{NAME}" the
// front end's name of NAME; "{{" is one brace, a brace without its close stays as it is.
std::string Filled(const std::string& reason, const Refusal* r, const FieldNames& names)
{
    std::string out;
    for (size_t i = 0; i < reason.size(); ++i) {
        // Tested before the search for a close, or "{{b}" would be read as a field named "{b".
        // Inserted text is not scanned again, so braces in a value stay as they are.
        if (reason[i] == '{' && i + 1 < reason.size() && reason[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = reason[i] == '{' ? reason.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += reason[i];
            continue;
        }
        const std::string name = reason.substr(i + 1, close - i - 1);
        // Worded passes no refusal, so there even "arg" and "value" go to `names`.
        if (r && name == "arg")
            out += r->argument;
        else if (r && name == "value")
            out += Quoted(r->value);
        else
            out += names(name);
        i = close;
    }
    return out;
}

} // namespace

std::string Worded(const std::string& reason, const FieldNames& names)
{
    return Filled(reason, nullptr, names);
}

std::string Word(const Refusal& r, const FieldNames& names)
{
    std::string out;
    if (!r.file.empty()) {
        out = Quoted(r.file);
        if (r.line)
            out += " line " + std::to_string(r.line);
        // The column needs a line before it, and a column name is shown only when the column
        // number is not 0.
        if (r.line && r.column)
            out += ", column " + (r.columnName.empty() ? std::to_string(r.column) : Quoted(r.columnName));
        out += ": ";
    }
    const bool valueInReason = r.reason.find(valueField) != std::string::npos;
    const bool valueBefore = !r.value.empty() && !valueInReason;
    if (!r.field.empty()) {
        const std::string name = names(r.field);
        // The test for an empty name protects back(), which needs at least one character.
        out += name + (!valueBefore ? ": " : !name.empty() && name.back() == '=' ? "" : " ");
    }
    if (valueBefore)
        out += Quoted(r.value) + ": ";
    return out + Filled(r.reason, &r, names);
}

std::string PartsOf(const Refusal& r)
{
    // The '\0' is added as a char; as the string "\0" it would add nothing.
    std::string out;
    for (const std::string* s : {&r.field, &r.value, &r.argument, &r.file})
        out += *s + '\0';
    out += std::to_string(r.line) + '\0' + std::to_string(r.column) + '\0';
    return out + r.columnName + '\0' + r.reason + '\0';
}

bool FromParts(std::string_view parts, Refusal& r)
{
    std::string p[8];
    size_t at = 0;
    for (std::string& s : p) {
        const size_t end = parts.find('\0', at);
        if (end == std::string_view::npos)
            return false;
        s = std::string(parts.substr(at, end - at));
        at = end + 1;
    }
    const auto number = [](const std::string& s, size_t& n) {
        n = 0;
        for (const char c : s) {
            // The limit is tested before multiplying, so the largest number read is 1000000009,
            // which fits a 32-bit size_t.
            if (c < '0' || c > '9' || n > 100000000)
                return false;
            n = n * 10 + static_cast<size_t>(c - '0');
        }
        return !s.empty();
    };
    size_t line, column;
    // Text left after the eighth NUL is refused, as is an empty line or column.
    if (at != parts.size() || !number(p[4], line) || !number(p[5], column))
        return false;
    // Filled apart from r, so that r changes only on success. The text for what() is not among the
    // parts and is worded anew.
    Refusal read;
    read.field = p[0];
    read.value = p[1];
    read.argument = p[2];
    read.file = p[3];
    read.line = line;
    read.column = column;
    read.columnName = p[6];
    read.reason = p[7];
    read.plain_ = Word(read, PlainName);
    r = read;
    return true;
}

} // namespace talvo
