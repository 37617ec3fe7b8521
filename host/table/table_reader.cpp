/*
 * Reads a table's rows from an open file or pipe, settling the encoding first, then the header's
 * names, then how numbers are written. Construction refuses a file that is plainly no text table
 * and picks the encoding from its bytes or the request. ReadHeader comes next, because it fills
 * the names and count that notation, row checks and refusals use, and decides the encoding still
 * open for a pipe. DecideNotation then marks the columns to keep, and Next hands out the rows.
 */
#include "table_reader.h"

#include "numbers.h"
#include "quoted.h"

#include <algorithm>
#include <cstring>

namespace talvo {

namespace {

constexpr size_t sniffSize = 4096; // the bytes looked at for what a file is

bool Holds(std::string_view bytes, std::string_view what)
{
    return bytes.find(what) != std::string_view::npos;
}

// What the file is when its first bytes show it is no text table, or empty.
std::string NotATable(std::string_view b)
{
    // A file shorter than the signature is simply no match, since substr stops at its end.
    if (b.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        // The entry names are found only within the bytes sniffed; a workbook that shows none
        // there is called a zip archive.
        if (Holds(b, "xl/") || Holds(b, "[Content_Types].xml"))
            return "an Excel workbook (.xlsx), not a CSV table: save it as CSV (semicolon-separated) first";
        if (Holds(b, "opendocument.spreadsheet"))
            return "an OpenDocument spreadsheet (.ods), not a CSV table: save it as CSV "
                   "(semicolon-separated) first";
        return "a zip archive, not a CSV table: unpack it and name the table inside";
    }
    if (b.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return "an old Excel workbook (.xls, an OLE2 compound file), not a CSV table: save it as "
               "CSV (semicolon-separated) first";
    if (b.substr(0, 5) == "%PDF-")
        return "a PDF document, not a CSV table: export the table as CSV from the program that "
               "made it";
    return {};
}

// Refuses a file whose first bytes show it is no table; a pipe is not looked at.
void LookWhatItIs(std::FILE* input, const std::string& name)
{
    std::fpos_t at;
    // Bytes taken from a pipe could not be put back, so without a position to return to nothing is
    // read.
    if (std::fgetpos(input, &at) != 0)
        return;
    char bytes[sniffSize];
    const size_t n = std::fread(bytes, 1, sizeof bytes, input);
    // The readers that follow must start where this one did. Going back also clears the
    // end-of-file state that a file shorter than the buffer leaves.
    if (std::fsetpos(input, &at) != 0)
        throw Refusal("cannot read " + Quoted(name) + " again");
    if (const std::string what = NotATable(std::string_view(bytes, n)); !what.empty())
        throw Refusal(Quoted(name) + " is " + what);
}

std::string Byte(unsigned char b)
{
    // The high four bits, then the low four: 228 gives 14 and 4, hence 0xE4.
    return std::string("0x") + "0123456789ABCDEF"[b >> 4] + "0123456789ABCDEF"[b & 15];
}

// The file's encoding as its bytes show it or the request says it, and what to tell the user
// about it (nothing for UTF-8 as found). Unknown for a pipe without an encoding given: its
// header decides.
struct FileEncoding {
    Encoding encoding;
    std::string note;
};

FileEncoding DecideEncoding(std::FILE* input, const TableReading& s)
{
    const std::string file = Quoted(s.inputName);
    // Done before the encoding is judged, so that a workbook is refused as a workbook and not for
    // its bytes.
    LookWhatItIs(input, s.inputName);
    const Encoding given = s.encoding;
    EncodingEvidence e;
    bool looked;
    try {
        looked = LookAtEncoding(input, e);
    } catch (const Refusal& x) { // the encoding's reader names the line only
        throw Refusal(file + " " + x.what());
    }
    if (e.bigEndian)
        throw Refusal(file + " is UTF-16 big-endian: save it as Unicode text (UTF-16 "
                      "little-endian) or as CSV UTF-8");
    if (e.utf16 && given != Encoding::Unknown && given != Encoding::Utf16)
        throw Refusal::Naming("{encoding} " + std::string(EncodingName(given)) + ": " + Literal(file) +
                      " begins with the UTF-16 byte-order mark FF FE; {encoding} utf-16 reads it");
    // UTF-16 asked for without a mark in the file is taken at its word, without a note.
    if (e.utf16 || given == Encoding::Utf16)
        return {Encoding::Utf16, e.utf16 ? file + " is UTF-16 (byte-order mark FF FE): read so and written so" : ""};
    // Valid bytes settle on UTF-8 only if they were looked at and no encoding was given; otherwise
    // the request stands, and Unknown passes through to ReadHeader.
    if (e.valid)
        return {looked && given == Encoding::Unknown ? Encoding::Utf8 : given, ""};
    const std::string where = "line " + std::to_string(e.line) + " has byte " + Byte(e.byte);
    if (given == Encoding::Utf8)
        throw Refusal::Naming(Literal(file) + " is not UTF-8: " + where + "; {encoding} windows-1252 reads it as Windows-1252");
    if (given == Encoding::Windows1252)
        return {given, ""};
    return {Encoding::Windows1252, file + " is not UTF-8 (" + where + "): read as Windows-1252 and written so"};
}


} // namespace

// The lambda runs while reader_ is being initialised and assigns encoding_ and note_, so both must
// be declared before reader_ in the class.
TableReader::TableReader(std::FILE* input, const TableReading& s)
    : s_(s), input_(input), encoding_(Encoding::Unknown),
      reader_(input, s.notation.delimiter, nullptr,
              [&] {
                  const FileEncoding e = DecideEncoding(input, s);
                  encoding_ = e.encoding;
                  note_ = e.note;
                  return encoding_ == Encoding::Utf16;
              }())
{
}

void TableReader::ReadHeader()
{
    if (!reader_.Next(header_, s_.inputName))
        throw Refusal(Quoted(s_.inputName) + " is empty: the first row must name the columns");
    // Later lines have no say: a pipe with a plain ASCII header counts as UTF-8 whatever follows.
    if (encoding_ == Encoding::Unknown) { // a pipe: its first line decides
        const bool utf8 = EvidenceOf(header_.line).valid;
        encoding_ = utf8 ? Encoding::Utf8 : Encoding::Windows1252;
        if (!utf8)
            note_ = Quoted(s_.inputName) + " line 1 is not UTF-8: read as Windows-1252 and written so";
    }
    for (size_t i = 0; i < header_.count; ++i)
        names_.push_back(Readable(header_.fields[i]));
}

// Only `columns` serve to detect the notation; `alsoRead` are merely kept. With columns 4, 1, 4
// and alsoRead 0, detection sees 1 and 4, and the flags end as 1, 1, 0, 0, 1.
Notation TableReader::DecideNotation(std::vector<size_t> columns, const std::vector<size_t>& alsoRead)
{
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    const Notation n = DetectNotation(input_, s_.inputName, reader_.separator(), columns, names_,
                                      s_.notation, encoding_ == Encoding::Utf16);
    columns.insert(columns.end(), alsoRead.begin(), alsoRead.end());
    for (const size_t c : columns) {
        if (c >= readColumns_.size())
            readColumns_.resize(c + 1);
        readColumns_[c] = 1;
    }
    reader_.KeepOnly(&readColumns_);
    return n;
}

bool TableReader::Next(CsvRecord& row)
{
    while (reader_.Next(row, s_.inputName)) {
        if (!row.Blank())
            return true;
        ++blank_;
    }
    return false;
}

std::string TableReader::CountFault(const CsvRecord& row) const
{
    if (row.count == header_.count)
        return {};
    return Counted(row.count, "field") + ", the header has " + std::to_string(header_.count);
}

// A column of size_t(-1) means the whole row and is passed on as 0; others count from 1 in the
// message, so index 2 becomes 3. An index must lie within names_, which is not checked here.
Refusal TableReader::RowRefusal(size_t column, const std::string& why) const
{
    const bool cell = column != static_cast<size_t>(-1);
    return Refusal::InFile(s_.inputName, line(), cell ? column + 1 : 0, "", Readable(why),
                           cell ? names_[column] : "");
}

std::string TableReader::Where(size_t line) const
{
    return Quoted(s_.inputName) + " line " + std::to_string(line);
}

std::string TableReader::Readable(const std::string& bytes) const
{
    return encoding_ == Encoding::Windows1252 ? Utf8FromWindows1252(bytes) : bytes;
}

} // namespace talvo
