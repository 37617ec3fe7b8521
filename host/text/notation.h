// How a table writes its numbers: the decimal mark ('.' or ','), the thousands mark (none, '.',
// ',' or a space) and the delimiter, decided once for the whole file, never cell by cell.
//
// A first pass looks at every cell of the columns the run reads. A cell is evidence when only
// one mark can be its decimal mark ("12,5", "0.250", "1234.567": two digits after the mark, a
// leading 0, four digits before it) or when a mark can only group thousands ("1.234.567",
// "1.234,5", "1 250"). Thousands '.' means decimal ',' and the other way round. Evidence of both
// decimal marks, or of two thousands marks, is a file in two notations: refused, naming a cell
// of each. A thousands mark is never inferred from the decimal mark alone: with a decimal comma
// and no cell that shows a thousands point, "1.250" could be 1250 or a stray 1.25, and is
// refused with both readings, as it is where nothing decides the decimal mark. --decimal and
// --thousands settle what the file leaves open. The numbers the run adds are written with the
// file's decimal mark (where no cell shows one, a comma in a semicolon file, else a point), so
// one file never holds two notations.
#ifndef TALVO_NOTATION_H
#define TALVO_NOTATION_H

#include <bitset>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// What the options say; 0 where they say nothing. thousandsGiven with thousands 0 is NONE.
struct NotationOptions {
    char decimal = 0, thousands = 0, delimiter = 0;
    bool thousandsGiven = false;
};
// --decimal . | ,   --thousands NONE | . | , | space (or a blank)   --delimiter , | ; | tab | '|'
// (a Refusal of the field "decimal", "thousands" or "delimiter" for anything else; the decimal
// and thousands marks must differ).
void DecimalOption(NotationOptions& o, const std::string& text);
void ThousandsOption(NotationOptions& o, const std::string& text);
void DelimiterOption(NotationOptions& o, const std::string& text);
// The three as a command was given them, in that order; an empty one was not given.
void NotationFromOptions(NotationOptions& o, const std::string& decimal, const std::string& thousands,
                         const std::string& delimiter);

// A number typed alone (a command-line value, a field of the page), read as a table's cell of
// its own is: blanks around it dropped; a decimal point or a decimal comma where only one
// reading fits ("0,25", "1.5", "1.234,5", "1 250"); refused, naming both readings and how to
// write each, where two readings give different numbers ("1,000": 1000 or 1; "1.250"), never
// where they give the same ("1250"). With `isInteger`, a whole number from -2147483648 to
// 2147483647. Returns why it is no number ("'1,000' reads two ways, ..."), empty when it is one.
std::string ReadTypedNumber(std::string_view text, bool isInteger, double& v);

// A list of numbers typed in one field, each read as ReadTypedNumber reads it. With a ';' the
// values are separated by ';' ("0,25; 0,5"). Without one, a text that is one number is that
// value ("0,5", "1,000" refused as it is alone); else the values are separated by ','
// ("0.25,0.5"), unless the commas may also be decimal commas between values separated by ', '
// ("0,25, 0,5": 0, 25, 0, 5 or 0.25, 0.5), which is refused naming both readings and how to
// write each. Returns why it is no list, empty when `values` holds it (at least one value).
std::string ReadTypedList(std::string_view text, bool isInteger, std::vector<double>& values);

// `text` (numbers as Shortest writes them) with its decimal points as `decimal`: a reason in a
// decimal-comma file, a number on a German page.
std::string WithDecimalMark(std::string text, char decimal);

class Notation {
public:
    // The notation of the command line: a decimal point, no thousands mark.
    Notation() = default;
    // Reads `text` (without surrounding blanks) as this notation says; hex floats, inf and nan
    // as they stand. Returns why it is no number, empty when it is one: a reason that may name
    // the field "{decimal}" (refusal.h), to be Worded.
    std::string Read(std::string_view text, double& v) const;
    // The shortest decimal of v with this notation's decimal mark ("10,8" in a decimal-comma
    // file), for any number the run writes; Append adds it as a field, quoted where needed.
    std::string Text(double v) const;
    void Append(std::string& out, double v) const;
    // A text the run writes (a reason), its decimal points in this notation's decimal mark.
    std::string Marked(std::string text) const;
    // "'x.csv' reads numbers with decimal comma (...), thousands '.' (...), delimiter ';'", as
    // a text that may name the fields "{decimal}" and "{thousands}" (refusal.h), to be Worded.
    std::string Statement(const std::string& inputName) const;
    // The decimal mark a cell is read with: the file's, or where no cell showed one, the one
    // the added numbers are written with.
    char ReadMark() const { return decimal_ ? decimal_ : written_; }

private:
    friend class NotationDetector;
    char decimal_ = '.';    // the mark cells are read with; 0 where no cell decides it
    char written_ = '.';    // the mark the added numbers are written with
    char thousands_ = 0;    // 0: none (given) or none seen
    char delimiter_ = ',';
    std::string decimalWhy_, thousandsWhy_;
};

// The first pass: Look at every read cell, then Decide.
class NotationDetector {
public:
    NotationDetector(const NotationOptions& options, char delimiter);
    void Look(std::string_view cell, size_t line, std::string_view column);
    // The file's notation, or a Refusal naming `inputName` and the cells in conflict or the
    // first cell that reads two ways.
    Notation Decide(const std::string& inputName) const;

    struct Cell {
        size_t line = 0;
        std::string column, text;
        bool seen() const { return line != 0; }
    };

private:
    NotationOptions options_;
    char delimiter_;
    // First evidence of each decimal mark, for each thousands mark that may be decided (none
    // seen, NONE, '.', ',', ' ') and of each thousands mark; the first cell a mark reads two
    // ways in ("1.250").
    Cell decimal_[5][2], thousands_[3], twoWay_[2];
    unsigned filled_ = 0; // the slots seen, as bits (notation.cpp)
    static constexpr size_t plainLengths = 32;
    std::bitset<plainLengths * plainLengths * 3 * 2> plainSeen_; // the shapes of digits and one mark seen
    Cell& Slot(unsigned i);
    bool DecideThousands(Notation& n, const std::string& file) const;
    void DecideDecimal(Notation& n, bool thousandsKnown, const std::string& file) const;
    void RefuseTwoWay(const Notation& n, const std::string& file) const;
};

// The whole first pass over `input`: from the start of the file to its end, looking at the
// cells of `columns` (header names in `header`), then back to where the file was. A file that
// cannot be read twice (a pipe) needs both --decimal and --thousands.
Notation DetectNotation(std::FILE* input, const std::string& inputName, char delimiter,
                        const std::vector<size_t>& columns, const std::vector<std::string>& header,
                        const NotationOptions& options, bool utf16 = false);

} // namespace talvo

#endif
