// Tables as spreadsheets write them: a header row, fields separated by commas, semicolons or
// tabs (whichever the header holds most of), fields in double quotes with "" for a quote and
// line breaks inside, CRLF or LF line ends, an optional UTF-8 byte-order mark. Read one record
// at a time from a fixed buffer, so memory stays flat whatever the length of the file.
#ifndef VDFHOST_CSV_H
#define VDFHOST_CSV_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vdfhost {

// One record: fields[0] to fields[count - 1]; the strings keep their capacity between records.
// `raw` holds the record's bytes as the file has them, quotes and separators included, without
// its line end; field i ends at raw[ends[i]]. `lineEnd` is the line end that closed it: "\r\n",
// "\n", "\r", or "" at the end of the file.
struct CsvRecord {
    std::vector<std::string> fields;
    size_t count = 0;
    std::string raw;
    std::vector<size_t> ends;
    const char* lineEnd = "";
    bool Blank() const; // no field holds anything (an empty line, or only separators)
    // The raw bytes of the first n fields (n <= count), without the separator after them.
    std::string_view RawFields(size_t n) const // (with raw bytes kept)
    {
        return std::string_view(raw).substr(0, n ? ends[n - 1] : 0);
    }
};

class CsvReader {
public:
    // Reads `file` (not closed here); the header decides the separator unless one is given.
    // With `only`, records come without their raw bytes (raw and ends stay empty) and with
    // only the fields of the columns `only` marks (the others empty), for a quick look.
    explicit CsvReader(std::FILE* file, char separator = 0,
                       const std::vector<char>* only = nullptr);
    // The next record, false at the end of the file. Throws UsageError (without the file's name)
    // for a quoted field that is never closed or a file that cannot be read.
    bool Next(CsvRecord& record);
    size_t line() const { return recordLine_; } // the line the last record began on, from 1
    char separator() const { return separator_; }
    bool byteOrderMark() const { return bom_; }

private:
    enum class Stop { Separator, LineEnd, EndOfFile };
    void ReadQuoted(std::string& field, bool keep);
    Stop ReadPlain(std::string& field, bool keep, CsvRecord& record, size_t& end);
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
    std::string* raw_ = nullptr; // the raw bytes of the record being read, when kept
    size_t rawFrom_ = 0;
    bool stops_[256] = {}; // the bytes that end a plain field: the separator, CR and LF
    size_t line_ = 1, recordLine_ = 0;
};

// Appends `field` to `out`, in double quotes when it holds the separator, a quote or a line
// break.
void AppendCsvField(std::string& out, std::string_view field, char separator);

} // namespace vdfhost

#endif
