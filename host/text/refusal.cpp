#include "refusal.h"

#include "quoted.h"

namespace talvo {

Refusal::Refusal(const std::string& words) : reason(Literal(words)), plain_(words) {}

Refusal Refusal::Naming(std::string reason)
{
    Refusal r;
    r.reason = std::move(reason);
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
                        std::string reason)
{
    Refusal r;
    r.file = std::move(file);
    r.line = line;
    r.column = column;
    r.value = std::move(value);
    r.reason = std::move(reason);
    r.plain_ = Word(r, PlainName);
    return r;
}

std::string PlainName(const std::string& field) { return field; }

std::string Literal(std::string_view text)
{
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
        if (r.line && r.column)
            out += ", column " + std::to_string(r.column);
        out += ": ";
    }
    const bool valueInReason = r.reason.find(valueField) != std::string::npos;
    const bool valueBefore = !r.value.empty() && !valueInReason;
    if (!r.field.empty())
        out += names(r.field) + (valueBefore ? " " : ": ");
    if (valueBefore)
        out += Quoted(r.value) + ": ";
    return out + Filled(r.reason, &r, names);
}

} // namespace talvo
