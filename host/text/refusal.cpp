#include "refusal.h"

#include "quoted.h"

namespace talvo {

Refusal::Refusal(const std::string& words) : reason(words) { plain_ = Word(*this, PlainName); }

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

namespace {

// `reason` with "{arg}" the argument and every other "{NAME}" the front end's name of NAME; a
// brace without its close stays as it is.
std::string Filled(const Refusal& r, const FieldNames& names)
{
    std::string out;
    for (size_t i = 0; i < r.reason.size(); ++i) {
        const size_t close = r.reason[i] == '{' ? r.reason.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += r.reason[i];
            continue;
        }
        const std::string name = r.reason.substr(i + 1, close - i - 1);
        out += name == "arg" ? r.argument : names(name);
        i = close;
    }
    return out;
}

} // namespace

std::string Word(const Refusal& r, const FieldNames& names)
{
    std::string out;
    if (!r.file.empty()) {
        out = Quoted(r.file);
        if (r.line)
            out += " line " + std::to_string(r.line);
        if (r.line && r.column)
            out += ", column " + (r.columnName.empty() ? std::to_string(r.column) : Quoted(r.columnName));
        out += ": ";
    }
    if (!r.field.empty())
        out += names(r.field) + (r.value.empty() ? ": " : " ");
    if (!r.value.empty())
        out += Quoted(r.value) + ": ";
    return out + Filled(r, names);
}

} // namespace talvo
