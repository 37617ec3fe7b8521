// Tables as spreadsheets write them: a header row, fields separated by commas, semicolons or
// tabs (whichever the header holds most of), fields in double quotes with "" for a quote and
// line breaks inside, CRLF or LF line ends, an optional UTF-8 byte-order mark. Read one record
// at a time from a fixed buffer, so memory stays flat whatever the length of the file.
#ifndef TALVO_CSV_H
#define TALVO_CSV_H

#include "text_encoding.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// One record: fields[0] to fields[count - 1]; the strings keep their capacity between records.
// `line` is the record's bytes as the file has them, quotes and separators included, without
// its line end, valid until the reader reads on (it points into the reader's buffer or into
// `raw`); field i ends at line[ends[i]]. `lineEnd` is the line end that closed it: "\r\n",
// "\n", "\r", or "" at the end of the file.
struct CsvRecord {
    std::vector<std::string> fields;
    size_t count = 0;
    std::string_view line;
    std::string raw; // the bytes of `line` where they are not in one piece in the buffer
    // The fields' text, valid as `line` is. With a mask (CsvReader's `only`, KeepOnly) only the
    // marked columns' cells hold theirs, and `fields` holds nothing to go by.
    std::vector<std::string_view> cells;
    std::vector<size_t> ends;
    const char* lineEnd = "";
    bool blank = true;  // no field holds anything (an empty line, or only separators)
    bool Blank() const { return blank; }
    // The raw bytes of the first n fields (n <= count), without the separator after them.
    std::string_view RawFields(size_t n) const // (with raw bytes kept)
    {
        return line.substr(0, n ? ends[n - 1] : 0);
    }
};

class CsvReader {
public:
    // Reads `file` (not closed here); the header decides the separator unless one is given.
    // With `only`, a quick look: records come without their raw bytes (line stays empty), with
    // the cells of the columns `only` marks (the others empty) and no fields; a record's count
    // may then end at the last column `only` marks, and blank is not known.
    // With `utf16`, the file is UTF-16LE text (text_encoding.h), read as its UTF-8.
    explicit CsvReader(std::FILE* file, char separator = 0,
                       const std::vector<char>* only = nullptr, bool utf16 = false);
    // The next record, false at the end of the file. Throws Refusal (without the file's name)
    // for a quoted field that is never closed or a file that cannot be read.
    bool Next(CsvRecord& record);
    // The same, the refusal naming the file (as the user named it) before the line.
    bool Next(CsvRecord& record, const std::string& fileName);
    size_t line() const { return recordLine_; } // the line the last record began on, from 1
    char separator() const { return separator_; }
    bool byteOrderMark() const { return bom_; }
    // From the next record on, only the cells of the columns `only` marks and no fields, the
    // raw bytes still kept (null: every field again).
    void KeepOnly(const std::vector<char>* only) { only_ = only; }

private:
    enum class Stop { Separator, LineEnd, EndOfFile };
    bool NextInBuffer(CsvRecord& record);
    bool SkipRest(CsvRecord& record, const char* from);
    void ReadQuoted(std::string& field);
    Stop ReadPlain(std::string& field, CsvRecord& record, size_t& end);
    // The record's raw bytes are the buffer's from rawFrom_ on, with what raw_ holds before
    // them (moved there whenever the buffer moves).
    void KeepRaw();
    size_t RawSize() const;
    bool Fill();       // more bytes into the buffer; false at the end of the file
    int Peek();        // the next byte, or -1 at the end
    void DetectSeparator();
    void SetSeparator(char separator);

    std::FILE* file_;
    std::vector<char> buffer_;
    size_t at_ = 0, end_ = 0;
    bool eof_ = false, bom_ = false;
    char separator_ = ',';
    const std::vector<char>* only_;
    bool keepRaw_;
    bool utf16_;
    Utf16State utf16State_;
    std::string* raw_ = nullptr; // the raw bytes of the record being read, when kept
    size_t rawFrom_ = 0;
    bool stops_[256] = {}; // the bytes that end a plain field: the separator, CR and LF
    bool special_[256] = {}; // those and the quote, which end the quick way of NextInBuffer
    size_t line_ = 1, recordLine_ = 0;
};

// Appends `field` to `out`, in double quotes when it holds the separator, a quote or a line
// break.
void AppendCsvField(std::string& out, std::string_view field, char separator);

} // namespace talvo

#endif
