#include "notation.h"

#include "csv.h"
#include "numbers.h"
#include "refusal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace talvo {

namespace {

// The six readings of a decimal number: a decimal mark and a thousands mark other than it
// (0: none). A cell's shape is the set of readings under which it is well formed, a bit each.
struct Reading {
    char decimal, thousands;
};
constexpr Reading readings[] = {{'.', 0}, {'.', ','}, {'.', ' '}, {',', 0}, {',', '.'}, {',', ' '}};
constexpr unsigned readingCount = 6;
constexpr unsigned pointBits = 0x07, commaBits = 0x38; // decimal '.' / decimal ','

unsigned Bit(char decimal, char thousands)
{
    for (unsigned i = 0; i < readingCount; ++i)
        if (readings[i].decimal == decimal && readings[i].thousands == thousands)
            return 1u << i;
    return 0; // the same mark for both
}

// The thousands marks that may be decided, in the order of NotationDetector's slots: none
// seen, NONE given, '.', ',', ' '; and the readings each leaves.
constexpr char thousandsMarks[] = {'.', ',', ' '};
constexpr unsigned thousandsStates = 5;
// With the readings numbered as above (0 (.,none), 1 (.,','), 2 (.,' '), 3 (',',none),
// 4 (',','.'), 5 (',',' ')): none seen leaves all, NONE 0 and 3, '.' 4, ',' 1, ' ' 2 and 5.
constexpr unsigned allowed[thousandsStates] = {0x3f, 0x09, 0x10, 0x02, 0x24};

unsigned StateOf(bool known, char thousands)
{
    if (!known)
        return 0;
    for (unsigned k = 0; k < 3; ++k)
        if (thousands == thousandsMarks[k])
            return 2 + k;
    return 1;
}

// Blanks around a cell are not marks.
std::string_view Trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

bool IsMark(char c) { return c == '.' || c == ',' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
unsigned MarkBit(char c) { return c == '.' ? 1u : c == ',' ? 2u : 4u; }

// A cell as written: sign, digits in runs between marks, an optional exponent.
struct Shape {
    bool special = false;      // a hex float, inf or nan: read as it stands
    bool number = false;       // digits and marks, then at most an exponent, nothing else
    size_t marks = 0, firstRun = 0, lastRun = 0;
    bool leadingZero = false;  // the first run begins with 0
    bool innerRunsOf3 = true;  // every run between two marks has 3 digits
    unsigned before = 0;       // the marks before the last one, as MarkBit bits
    char last = 0;             // the last mark
};

Shape ShapeOf(std::string_view t)
{
    Shape s;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i < t.size() && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z') ||
                         (t[i] == '0' && i + 1 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X')))) {
        s.special = true;
        return s;
    }
    size_t run = 0, digits = 0;
    for (; i < t.size() && (IsDigit(t[i]) || IsMark(t[i])); ++i) {
        const char c = t[i];
        if (IsDigit(c)) {
            if (run++ == 0 && s.marks == 0)
                s.leadingZero = c == '0';
            ++digits;
            continue;
        }
        if (s.marks++ == 0) {
            s.firstRun = run;
        } else {
            s.innerRunsOf3 = s.innerRunsOf3 && run == 3;
            s.before |= MarkBit(s.last);
        }
        s.last = c;
        run = 0;
    }
    if (s.marks == 0)
        s.firstRun = run;
    else
        s.lastRun = run;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const size_t from = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        if (i == from)
            return s;
    }
    s.number = i == t.size() && digits > 0;
    return s;
}

// Whether the shape is a well-formed number with this decimal and thousands mark: at most one
// decimal mark, after every thousands mark; thousands in groups of three after a first group of
// one to three digits that does not begin with 0.
bool Fits(const Shape& s, char decimal, char thousands)
{
    if (s.marks == 0)
        return true;
    const bool grouped = s.firstRun >= 1 && s.firstRun <= 3 && !s.leadingZero && s.innerRunsOf3;
    if (s.last == decimal) {
        if (s.marks == 1)
            return s.firstRun + s.lastRun > 0;
        return thousands != 0 && s.before == MarkBit(thousands) && grouped;
    }
    return thousands != 0 && s.last == thousands && (s.before & ~MarkBit(thousands)) == 0 &&
           grouped && s.lastRun == 3;
}

unsigned ReadingsOf(const Shape& s)
{
    unsigned mask = 0;
    if (s.number)
        for (unsigned i = 0; i < readingCount; ++i)
            if (Fits(s, readings[i].decimal, readings[i].thousands))
                mask |= 1u << i;
    return mask;
}

// The value of `t` under a reading that fits it: thousands marks dropped, the decimal mark a
// point.
std::string Plain(std::string_view t, const Reading& r)
{
    std::string plain;
    plain.reserve(t.size());
    for (const char c : t)
        if (c == r.decimal)
            plain += '.';
        else if (c != r.thousands || !IsMark(c))
            plain += c;
    return plain;
}

bool ValueAs(std::string_view t, const Reading& r, double& v) { return ParseDouble(Plain(t, r), v); }

std::string MarkName(char decimal)
{
    return decimal == ',' ? "decimal comma" : "decimal point";
}

std::string ThousandsName(char thousands)
{
    return thousands ? "thousands " + Quoted(std::string(1, thousands)) : "no thousands mark";
}

std::string DelimiterName(char delimiter)
{
    return delimiter == '\t' ? "tab" : Quoted(std::string(1, delimiter));
}

// A mark as a suggested option value types it in cmd, PowerShell and sh alike: in double
// quotes (a bare ',' or ';' means something to PowerShell or sh).
std::string Typed(char mark) { return std::string("\"") + mark + "\""; }

// A cell's place and text, as it stands in a reason (Literal).
std::string Where(const NotationDetector::Cell& c)
{
    return Literal("line " + std::to_string(c.line) + ", column " + Quoted(c.column) + ": " +
                   Quoted(c.text));
}

} // namespace

namespace {

Refusal SameMarks(const std::string& text)
{
    const std::string mark = Literal(Quoted(text));
    return Refusal::Naming("{decimal} " + mark + " and {thousands} " + mark +
                           ": the decimal mark cannot group thousands");
}

} // namespace

void DecimalOption(NotationOptions& o, const std::string& text)
{
    if (text != "." && text != ",")
        throw Refusal::Field("decimal", text, "write {decimal} \".\" or {decimal} \",\"");
    o.decimal = text[0];
    if (o.thousandsGiven && o.thousands == o.decimal)
        throw SameMarks(text);
}

void ThousandsOption(NotationOptions& o, const std::string& text)
{
    if (text == "NONE" || text == "none")
        o.thousands = 0;
    else if (text == "space" || text == "SPACE")
        o.thousands = ' ';
    else if (text == "." || text == "," || text == " ")
        o.thousands = text[0];
    else
        throw Refusal::Field("thousands", text, "write NONE, \".\", \",\" or space");
    o.thousandsGiven = true;
    if (o.decimal && o.thousands == o.decimal)
        throw SameMarks(text);
}

void DelimiterOption(NotationOptions& o, const std::string& text)
{
    if (text == "tab" || text == "TAB" || text == "\t")
        o.delimiter = '\t';
    else if (text == "," || text == ";" || text == "|")
        o.delimiter = text[0];
    else
        throw Refusal::Field("delimiter", text, "write \",\", \";\", \"|\" or tab");
}

void NotationFromOptions(NotationOptions& o, const std::string& decimal, const std::string& thousands,
                         const std::string& delimiter)
{
    if (!decimal.empty())
        DecimalOption(o, decimal);
    if (!thousands.empty())
        ThousandsOption(o, thousands);
    if (!delimiter.empty())
        DelimiterOption(o, delimiter);
}

std::string Notation::Read(std::string_view t, double& v) const
{
    bool point = false, comma = false, space = false;
    for (const char c : t) {
        point = point || c == '.';
        comma = comma || c == ',';
        space = space || c == ' ';
    }
    // The common cells in one step: no mark but the decimal point, or a lone decimal comma.
    if (!comma && !space && (!point || decimal_ == '.')) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size())
            return {};
    } else if (decimal_ == ',' && !point && !space && t.size() < 64) {
        char plain[64];
        for (size_t i = 0; i < t.size(); ++i)
            plain[i] = t[i] == ',' ? '.' : t[i];
        const auto r = std::from_chars(plain, plain + t.size(), v);
        if (r.ec == std::errc() && r.ptr == plain + t.size())
            return {};
    }
    const Shape s = ShapeOf(t);
    if (s.special)
        return ParseDouble(std::string(t), v) ? std::string() : Literal(Quoted(t)) + " is not a number";
    const unsigned mask = ReadingsOf(s);
    bool found = false;
    for (const char d : {'.', ','}) {
        if (decimal_ && d != decimal_)
            continue;
        double w;
        if (!(mask & Bit(d, thousands_)) || !ValueAs(t, {d, thousands_}, w))
            continue;
        if (found && !SameResult(v, w))
            return Literal(Quoted(t)) + " reads two ways, " + Shortest(v) + " or " + Shortest(w) +
                   ": say which with {decimal}";
        v = w;
        found = true;
    }
    if (found)
        return {};
    if (mask == 0)
        return Literal(Quoted(t)) + " is not a number";
    return Literal(Quoted(t)) + " is not a number with " +
           (decimal_ ? MarkName(decimal_) : "either decimal mark") + " and " +
           ThousandsName(thousands_);
}

std::string Notation::Text(double v) const { return Marked(Shortest(v)); }

std::string Notation::Marked(std::string text) const { return WithDecimalMark(std::move(text), written_); }

std::string WithDecimalMark(std::string text, char decimal)
{
    if (decimal == ',')
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}

namespace {

// How a reading uses the last mark of `s`: "with a decimal comma", "with thousands '.'".
std::string ReadingName(const Shape& s, const Reading& r)
{
    return s.last == r.decimal ? "with a " + MarkName(r.decimal)
                               : "with thousands " + Quoted(std::string(1, r.thousands));
}

// v as a lone text that reads one way: Shortest's "1.234" reads 1234 too, "1.2340" does not.
std::string OneWay(double v)
{
    std::string text = Shortest(v);
    const Shape s = ShapeOf(text);
    const unsigned mask = ReadingsOf(s);
    if (s.last == '.' && (mask & ~pointBits) != 0)
        text.insert(std::min(text.find('e'), text.size()), "0");
    return text;
}

// The readings of a lone text: one number, or a refusal naming the two that differ.
std::string ReadLone(std::string_view t, double& v)
{
    const Shape s = ShapeOf(t);
    if (s.special || (s.number && s.marks == 0))
        return ParseDouble(std::string(t), v) ? std::string()
                                              : Quoted(t) + " " + NotADouble(std::string(t));
    const unsigned mask = ReadingsOf(s);
    const Reading* first = nullptr;
    for (unsigned i = 0; i < readingCount; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const Reading& r = readings[i];
        double w;
        if (!ValueAs(t, r, w))
            return Quoted(t) + " " + NotADouble(Plain(t, r));
        if (!first) {
            first = &r;
            v = w;
        } else if (!SameResult(v, w)) {
            // One reading groups thousands with the last mark, the other takes it as decimal.
            const bool firstGroups = s.last != first->decimal;
            const double grouped = firstGroups ? v : w, decimal = firstGroups ? w : v;
            const Reading& g = firstGroups ? *first : r;
            const Reading& d = firstGroups ? r : *first;
            return Quoted(t) + " reads two ways, " + Shortest(grouped) + " " + ReadingName(s, g) +
                   " or " + Shortest(decimal) + " " + ReadingName(s, d) + ": write " +
                   OneWay(grouped) + " or " + OneWay(decimal);
        }
    }
    return first ? std::string() : Quoted(t) + " is not a number";
}

} // namespace

std::string ReadTypedNumber(std::string_view text, bool isInteger, double& v)
{
    const std::string_view t = Trimmed(text);
    const std::string why = ReadLone(t, v);
    if (!why.empty() || !isInteger)
        return why;
    if (!std::isfinite(v) || v != std::floor(v))
        return Quoted(t) + " is not a whole number";
    if (v < -2147483648.0 || v > 2147483647.0)
        return Quoted(t) + " is outside the 32-bit integers, -2147483648 to 2147483647";
    v += 0.0; // -0 is the integer 0
    return {};
}

namespace {

// `t` cut at each `separator` (a text of one or more characters), every part read as a number
// typed alone; the first part's refusal, empty when all are numbers.
std::string ReadParts(std::string_view t, std::string_view separator, bool isInteger,
                      std::vector<double>& values)
{
    values.clear();
    for (size_t from = 0;;) {
        const size_t end = std::min(t.find(separator, from), t.size());
        const std::string_view part = Trimmed(t.substr(from, end - from));
        double v = 0.0;
        if (part.empty())
            return Quoted(t) + " has an empty value between '" + std::string(Trimmed(separator)) +
                   "'";
        const std::string why = ReadTypedNumber(part, isInteger, v);
        if (!why.empty())
            return why;
        values.push_back(v);
        if (end == t.size())
            return {};
        from = end + separator.size();
    }
}

std::string ListText(const std::vector<double>& values, const char* separator, char decimal)
{
    std::string s;
    for (size_t i = 0; i < values.size(); ++i)
        s += (i ? separator : "") + WithDecimalMark(Shortest(values[i]), decimal);
    return s;
}

} // namespace

std::string ReadTypedList(std::string_view text, bool isInteger, std::vector<double>& values)
{
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return "no value";
    if (t.find(';') != std::string_view::npos)
        return ReadParts(t, ";", isInteger, values);
    // One number, or a text the number rule refuses as two of them ("1,000"): as a field alone.
    double one = 0.0;
    const std::string alone = ReadTypedNumber(t, isInteger, one);
    const bool twoWays = alone.find(" reads two ways") != std::string::npos; // ReadLone's refusal
    if (alone.empty() || t.find(',') == std::string_view::npos || twoWays) {
        values.assign(alone.empty() ? 1 : 0, one);
        return alone;
    }
    // Commas between the values, or decimal commas in values separated by ", ".
    const std::string bySeparators = ReadParts(t, ",", isInteger, values);
    std::vector<double> decimals;
    const bool blankAfterComma = t.find(", ") != std::string_view::npos;
    const std::string byDecimals = blankAfterComma ? ReadParts(t, ", ", isInteger, decimals) : "?";
    if (!bySeparators.empty() && byDecimals.empty()) {
        values = decimals;
        return {};
    }
    if (!byDecimals.empty() || values == decimals)
        return bySeparators;
    return Quoted(t) + " reads two ways, " + std::to_string(values.size()) + " values " +
           ListText(values, ", ", '.') + " (',' between the values) or " +
           std::to_string(decimals.size()) + " values " + ListText(decimals, ", ", '.') +
           " (decimal commas): write " + ListText(values, "; ", '.') + " or " +
           ListText(decimals, "; ", ',');
}

void Notation::Append(std::string& out, double v) const
{
    char text[shortestMax];
    const size_t n = WriteShortest(v, text);
    if (written_ == ',')
        for (size_t i = 0; i < n; ++i)
            if (text[i] == '.')
                text[i] = ',';
    AppendCsvField(out, std::string_view(text, n), delimiter_);
}

std::string Notation::Statement(const std::string& inputName) const
{
    const std::string decimal =
        decimal_ ? MarkName(decimal_) + " (" + decimalWhy_ + ")"
                 : "no decimal mark in the cells read (" + decimalWhy_ + ")";
    return Literal(Quoted(inputName)) + " reads numbers with " + decimal + ", " + ThousandsName(thousands_) +
           (thousandsWhy_.empty() ? "" : " (" + thousandsWhy_ + ")") + ", delimiter " +
           DelimiterName(delimiter_);
}

NotationDetector::NotationDetector(const NotationOptions& options, char delimiter)
    : options_(options), delimiter_(delimiter)
{
}

namespace {

// What a cell of each set of readings shows, as NotationDetector's slots: bit 2k + j, its
// decimal mark j (0 point, 1 comma) where thousands state k is taken; bit 10 + k, that it groups
// thousands with thousandsMarks[k]; bit 13 + j, that it reads two ways, its mark the point (j 0)
// or the comma (j 1).
constexpr unsigned slotCount = 15;

constexpr unsigned SlotsOf(unsigned mask)
{
    unsigned slots = 0;
    for (unsigned k = 0; k < thousandsStates; ++k) {
        const unsigned r = mask & allowed[k];
        if (r && (r & ~pointBits) == 0)
            slots |= 1u << (2 * k);
        else if (r && (r & ~commaBits) == 0)
            slots |= 1u << (2 * k + 1);
    }
    for (unsigned k = 0; k < 3; ++k)
        if ((mask & ~allowed[2 + k]) == 0)
            slots |= 1u << (10 + k);
    if ((mask & 0x01) && (mask & 0x10)) // (.,none) and (',','.')
        slots |= 1u << 13;
    if ((mask & 0x08) && (mask & 0x02)) // (',',none) and (.,',')
        slots |= 1u << 14;
    return slots;
}

struct SlotTable {
    unsigned of[64];
    constexpr SlotTable() : of()
    {
        for (unsigned m = 1; m < 64; ++m)
            of[m] = SlotsOf(m);
    }
};
constexpr SlotTable slotTable;

// What each byte is to a cell's shape: 0 other, 1 a digit, 2 a mark.
struct ByteKinds {
    unsigned char of[256];
    constexpr ByteKinds() : of()
    {
        for (unsigned c = '0'; c <= '9'; ++c)
            of[c] = 1;
        of[static_cast<unsigned char>('.')] = of[static_cast<unsigned char>(',')] =
            of[static_cast<unsigned char>(' ')] = 2;
    }
};
constexpr ByteKinds byteKinds;

} // namespace

NotationDetector::Cell& NotationDetector::Slot(unsigned i)
{
    return i < 10 ? decimal_[i / 2][i % 2] : i < 13 ? thousands_[i - 10] : twoWay_[i - 13];
}

// Cells without a mark show nothing: they read the same in every notation. Blanks around a
// cell are not marks: " 1250" is one number.
void NotationDetector::Look(std::string_view cell, size_t line, std::string_view column)
{
    cell = Trimmed(cell);
    size_t marks = 0, at = 0;
    bool plain = true; // digits and marks only
    for (size_t i = 0; i < cell.size(); ++i) {
        const unsigned char k = byteKinds.of[static_cast<unsigned char>(cell[i])];
        marks += k == 2;
        at = k == 2 ? i : at;
        plain = plain && k != 0;
    }
    if (marks == 0)
        return;
    // Digits and one mark: the shape is its length, the mark, where it stands and whether the
    // cell begins with 0. Once one such shape is looked at, its like adds nothing.
    if (plain && marks == 1 && cell.size() < plainLengths) {
        const size_t key = ((cell.size() * plainLengths + at) * 3 + (MarkBit(cell[at]) >> 1)) * 2 +
                           (cell[0] == '0');
        if (plainSeen_[key])
            return;
        plainSeen_[key] = true;
    }
    const unsigned fresh = slotTable.of[ReadingsOf(ShapeOf(cell))] & ~filled_;
    for (unsigned i = 0; i < slotCount; ++i)
        if (fresh & (1u << i))
            Slot(i) = {line, std::string(column), std::string(cell)};
    filled_ |= fresh;
}

Notation NotationDetector::Decide(const std::string& inputName) const
{
    const std::string file = Literal(Quoted(inputName));
    Notation n;
    n.delimiter_ = delimiter_;
    const bool thousandsKnown = DecideThousands(n, file);
    DecideDecimal(n, thousandsKnown, file);
    if (!thousandsKnown)
        RefuseTwoWay(n, file);
    return n;
}

// The thousands mark: given, or the one the cells show; false when neither.
bool NotationDetector::DecideThousands(Notation& n, const std::string& file) const
{
    bool thousandsKnown = options_.thousandsGiven;
    if (thousandsKnown) {
        n.thousands_ = options_.thousands;
        n.thousandsWhy_ = options_.thousands ? "{thousands}" : "{thousands} NONE";
    } else {
        const Cell* shown = nullptr;
        for (unsigned k = 0; k < 3; ++k) {
            // A cell grouped with the decimal mark given is no number: refused when read.
            if (!thousands_[k].seen() || thousandsMarks[k] == options_.decimal)
                continue;
            if (shown)
                throw Refusal::Naming(file + " groups thousands in two ways: " + Where(*shown) +
                                      ", and " + Where(thousands_[k]) + "; say which with {thousands}");
            shown = &thousands_[k];
            n.thousands_ = thousandsMarks[k];
        }
        thousandsKnown = shown != nullptr;
        if (shown)
            n.thousandsWhy_ = Where(*shown);
    }
    return thousandsKnown;
}

// The decimal mark: given, the other one than the thousands mark, or the one the cells show
// where that thousands mark (or none seen) is taken; else none, and the one written follows the
// delimiter.
void NotationDetector::DecideDecimal(Notation& n, bool thousandsKnown, const std::string& file) const
{
    const unsigned state = StateOf(thousandsKnown, n.thousands_);
    const Cell& point = decimal_[state][0];
    const Cell& comma = decimal_[state][1];
    if (options_.decimal) {
        n.decimal_ = options_.decimal;
        n.decimalWhy_ = "{decimal}";
    } else if (n.thousands_ == '.' || n.thousands_ == ',') {
        n.decimal_ = n.thousands_ == '.' ? ',' : '.';
        n.decimalWhy_ = "as thousands " + Literal(Quoted(std::string(1, n.thousands_)));
        // A cell whose only reading has that mark as its decimal mark ("0.5" beside "1.234.567").
        const Cell& other = decimal_[0][n.thousands_ == '.' ? 0 : 1];
        if (!options_.thousandsGiven && other.seen())
            throw Refusal::Naming(file + " writes numbers in two ways: " + n.thousandsWhy_ +
                                  " groups thousands with " + Literal(Quoted(std::string(1, n.thousands_))) +
                                  ", " + Where(other) + " has a " + MarkName(n.thousands_) +
                                  "; say which with {decimal} and {thousands}");
    } else if (point.seen() && comma.seen()) {
        throw Refusal::Naming(file + " writes numbers in two ways: " + Where(point) +
                              " has a decimal point, " + Where(comma) +
                              " a decimal comma; say which with {decimal}");
    } else if (point.seen() || comma.seen()) {
        n.decimal_ = point.seen() ? '.' : ',';
        n.decimalWhy_ = Where(point.seen() ? point : comma);
    } else {
        n.decimal_ = 0;
        n.decimalWhy_ = delimiter_ == ';'
                            ? "writes a decimal comma, as a semicolon file has; {decimal} \".\" for a point"
                            : "writes a decimal point; {decimal} \",\" for a comma";
        if (delimiter_ == ';')
            n.written_ = ',';
    }
    if (n.decimal_)
        n.written_ = n.decimal_;
}

// With no thousands mark known, the first cell like "1.250" whose mark is not the decimal mark:
// 1250 or 1.25.
void NotationDetector::RefuseTwoWay(const Notation& n, const std::string& file) const
{
    const Cell* first = nullptr;
    char mark = 0;
    for (const char m : {'.', ','}) {
        const Cell& c = twoWay_[m == '.' ? 0 : 1];
        if (c.seen() && n.decimal_ != m && (!first || c.line < first->line)) {
            first = &c;
            mark = m;
        }
    }
    if (!first)
        return;
    double grouped = 0, decimal = 0;
    ValueAs(first->text, {mark == '.' ? ',' : '.', mark}, grouped);
    ValueAs(first->text, {mark, 0}, decimal);
    const std::string m = Literal(Quoted(std::string(1, mark))), typed = Typed(mark);
    throw Refusal::Naming(
        file + " " + Where(*first) + " reads two ways, " + Shortest(grouped) + " with thousands " +
        m + " or " + Shortest(decimal) + " with a " + MarkName(mark) +
        (n.decimal_ ? ": the file has a " + MarkName(n.decimal_) + " (" + n.decimalWhy_ +
                          ") but no cell shows its thousands mark; {thousands} " + typed +
                          " reads it as " + Shortest(grouped)
                    : ", and no cell shows which; {thousands} " + typed + " or {decimal} " + typed +
                          " says it"));
}

Notation DetectNotation(std::FILE* input, const std::string& inputName, char delimiter,
                        const std::vector<size_t>& columns, const std::vector<std::string>& header,
                        const NotationOptions& options, bool utf16)
{
    NotationDetector detector(options, delimiter);
    if (options.decimal && options.thousandsGiven)
        return detector.Decide(inputName); // nothing left to find out
    std::fpos_t at;
    if (std::fgetpos(input, &at) != 0)
        throw Refusal::Naming(Literal(Quoted(inputName)) +
                              " cannot be read twice to find its notation (a pipe?): "
                              "say it with {decimal} and {thousands}");
    std::rewind(input);
    std::vector<char> only;
    for (const size_t c : columns) {
        if (c >= only.size())
            only.resize(c + 1);
        only[c] = 1;
    }
    try {
        CsvReader reader(input, delimiter, &only, utf16);
        CsvRecord record;
        reader.Next(record); // the header
        while (reader.Next(record))
            for (const size_t c : columns)
                if (c < record.count)
                    detector.Look(record.cells[c], reader.line(), header[c]);
    } catch (const Refusal& e) {
        throw Refusal(Quoted(inputName) + " " + e.what()); // the reader names the line only
    }
    if (std::fsetpos(input, &at) != 0)
        throw Refusal("cannot read " + Quoted(inputName) + " again");
    return detector.Decide(inputName);
}

} // namespace talvo
