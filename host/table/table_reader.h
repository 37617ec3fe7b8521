// The one reader of a modeller's table, for `table` and for a fit's observations alike: the
// file's encoding (UTF-8, Windows-1252, UTF-16 with its byte-order mark FF FE), its delimiter,
// its header, its notation (the cells of the columns read) and its rows, blank lines skipped.
// Refuses a file that is no table (a workbook, a PDF), naming what it is.
#ifndef TALVO_TABLE_READER_H
#define TALVO_TABLE_READER_H

#include "csv.h"
#include "notation.h"
#include "refusal.h"
#include "table_binding.h"
#include "text_encoding.h"

#include <cstdio>
#include <string>
#include <vector>

namespace talvo {

class TableReader {
public:
    // Decides the encoding from the file's bytes and `s.encoding`; throws Refusal.
    TableReader(std::FILE* input, const TableReading& s);

    // The header row; throws Refusal for an empty file.
    void ReadHeader();
    const CsvRecord& header() const { return header_; }
    const std::vector<std::string>& names() const { return names_; } // the header's, as UTF-8
    Encoding encoding() const { return encoding_; }
    const std::string& encodingNote() const { return note_; } // empty for UTF-8 as found

    // The notation from the cells of `columns`; from then on a row holds the cells of those
    // and of `alsoRead` only (with its raw bytes).
    Notation DecideNotation(std::vector<size_t> columns, const std::vector<size_t>& alsoRead);

    // The next row that is not blank, false at the end.
    bool Next(CsvRecord& row);
    size_t line() const { return reader_.line(); }
    char separator() const { return reader_.separator(); }
    bool byteOrderMark() const { return reader_.byteOrderMark(); }
    size_t blankLines() const { return blank_; }

    // Why the row is not one of the header's columns ("2 fields, the header has 3"), or empty.
    std::string CountFault(const CsvRecord& row) const;
    // The refusal of the current row at `column` (npos: the whole row) for `why`, a reason built
    // from the file's bytes.
    Refusal RowRefusal(size_t column, const std::string& why) const;
    // "'t.csv' line 3"
    std::string Where(size_t line) const;
    // The file's bytes (a cell, a reason quoting one) as UTF-8, for messages.
    std::string Readable(const std::string& bytes) const;

private:
    const TableReading& s_;
    std::FILE* input_;
    Encoding encoding_;
    std::string note_;
    CsvReader reader_;
    CsvRecord header_;
    std::vector<std::string> names_;
    std::vector<char> readColumns_;
    size_t blank_ = 0;
};

} // namespace talvo

#endif
