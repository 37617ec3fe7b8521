#include "table.h"

#include "bits.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace conformance {
namespace {

std::string ReadFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::vector<std::string> Split(const std::string& s)
{
    std::vector<std::string> cells;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
            ++i;
        if (i > start)
            cells.push_back(s.substr(start, i - start));
    }
    return cells;
}

bool ParseDouble(const std::string& text, double& v)
{
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool ParseInt32(const std::string& text, int32_t& v)
{
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || n < INT32_MIN || n > INT32_MAX)
        return false;
    v = static_cast<int32_t>(n);
    return true;
}

// A result: a NaN is written with its bits, nan(0x7ff8000000000000); strtod's own NaN forms
// ("nan", "-nan", "nan(...)" with a payload of its choosing) are refused, since their bits are
// the C library's.
bool ParseResult(const std::string& text, double& v)
{
    const std::string head = "nan(0x";
    if (text.compare(0, head.size(), head) == 0 && text.size() == head.size() + 17 &&
        text.back() == ')' &&
        text.find_first_not_of("0123456789abcdef", head.size()) == text.size() - 1) {
        v = talvo::DoubleOf(std::strtoull(text.c_str() + head.size(), nullptr, 16));
        return true;
    }
    return ParseDouble(text, v) && !std::isnan(v);
}

bool IsHexOrSpecial(const std::string& text)
{
    return text.find("0x") != std::string::npos || text == "inf" || text == "-inf";
}

std::string TenDigits(double v)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.9e", v);
    return s;
}

} // namespace

std::string Hex(double v)
{
    char s[64];
    if (std::isnan(v))
        std::snprintf(s, sizeof s, "nan(0x%016llx)",
                      static_cast<unsigned long long>(talvo::BitsOf(v)));
    else
        std::snprintf(s, sizeof s, "%a", v);
    return s;
}

std::vector<Row> ReadTable(const std::string& path, const std::string& display,
                           bool projectColumn, const std::string& project)
{
    const std::string text = ReadFile(path);
    std::vector<Row> rows;
    size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string content = text.substr(start, end - start);
        start = end + 1;
        std::string note;
        const size_t hash = content.find('#');
        if (hash != std::string::npos) {
            note = content.substr(hash + 1);
            while (!note.empty() && (note[0] == ' ' || note.back() == ' ' || note.back() == '\r'))
                note = note[0] == ' ' ? note.substr(1) : note.substr(0, note.size() - 1);
            content.resize(hash);
        }
        std::vector<std::string> cells = Split(content);
        if (cells.empty())
            continue;
        Row row;
        row.where = display + ":" + std::to_string(line);
        row.note = note;
        if (projectColumn) {
            row.project = cells.front();
            cells.erase(cells.begin());
        } else {
            row.project = project;
        }
        talvo::CalcInputs& in = row.in;
        double* reals[] = {&in.capacity, &in.baseTime, &in.volume, nullptr,
                           &in.periodLength, &in.delayParameter, &in.volumeDivisor};
        bool ok = cells.size() == 8;
        for (size_t i = 0; ok && i < 7; ++i)
            ok = reals[i] ? ParseDouble(cells[i], *reals[i]) : ParseInt32(cells[i], in.integerValue);
        if (!ok)
            throw std::runtime_error(row.where + ": want seven inputs and a result");
        if (!ParseResult(cells[7], row.want.value))
            throw std::runtime_error(row.where + ": result " + cells[7] +
                                     " is no number (a NaN is written nan(0x<16 hex digits>))");
        row.want.text = cells[7];
        row.want.kind = IsHexOrSpecial(cells[7]) ? Expected::Bits : Expected::TenDigits;
        if (row.project == project)
            rows.push_back(row);
    }
    return rows;
}

bool Matches(const Expected& want, double got)
{
    if (want.kind == Expected::Bits)
        return talvo::BitsOf(want.value) == talvo::BitsOf(got);
    return TenDigits(want.value) == TenDigits(got);
}

std::string Describe(const Row& row, double got)
{
    std::string s = row.where + " " + row.project + ": wanted " + row.want.text;
    if (row.want.kind == Expected::TenDigits)
        s += " (10 digits, " + Hex(row.want.value) + ") got " + Hex(got) + " = " + TenDigits(got);
    else
        s += " got " + Hex(got);
    if (!row.note.empty())
        s += " (" + row.note + ")";
    return s;
}

} // namespace conformance
