#include "csv.h"

#include "numbers.h"

#include <cerrno>
#include <cstring>

namespace vdfhost {

namespace {

constexpr size_t chunkSize = size_t{1} << 16;
constexpr char separators[] = {',', ';', '\t'};

} // namespace

bool CsvRecord::Blank() const
{
    for (size_t i = 0; i < count; ++i)
        if (!fields[i].empty())
            return false;
    return true;
}

CsvReader::CsvReader(std::FILE* file, char separator, const std::vector<char>* only)
    : file_(file), buffer_(chunkSize), only_(only)
{
    Fill();
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
        bom_ = true;
        at_ = 3;
    }
    if (separator)
        SetSeparator(separator);
    else
        DetectSeparator();
}

void CsvReader::SetSeparator(char separator)
{
    separator_ = separator;
    stops_[static_cast<unsigned char>(separator)] = stops_['\n'] = stops_['\r'] = true;
}

bool CsvReader::Fill()
{
    if (eof_)
        return false;
    KeepRaw();
    rawFrom_ = 0;
    // Keep what is not read yet at the front; grow only when all of the buffer is unread.
    std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (n == 0) {
        if (std::ferror(file_))
            throw UsageError(std::string("cannot be read: ") + std::strerror(errno));
        eof_ = true;
        return false;
    }
    end_ += n;
    return true;
}

void CsvReader::KeepRaw()
{
    if (raw_)
        raw_->append(buffer_.data() + rawFrom_, at_ - rawFrom_);
    rawFrom_ = at_;
}

size_t CsvReader::RawSize() const
{
    return raw_ ? raw_->size() + (at_ - rawFrom_) : 0;
}

int CsvReader::Peek()
{
    if (at_ == end_ && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer_[at_]);
}

// The separator the header row holds most of, outside quotes (a comma when it holds none).
void CsvReader::DetectSeparator()
{
    size_t counts[sizeof separators] = {};
    bool quoted = false;
    for (size_t i = at_;; ++i) {
        if (i == end_) {
            const size_t offset = i - at_;
            if (!Fill())
                break;
            i = at_ + offset; // Fill moved the unread bytes to the front
        }
        const char c = buffer_[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        for (size_t k = 0; k < sizeof separators; ++k)
            if (!quoted && c == separators[k])
                ++counts[k];
    }
    size_t best = 0;
    for (size_t k = 1; k < sizeof separators; ++k)
        if (counts[k] > counts[best])
            best = k;
    SetSeparator(separators[best]);
}

// The rest of a field after its opening quote, up to the closing one; what follows the closing
// quote up to the separator is kept as it stands (ReadPlain).
void CsvReader::ReadQuoted(std::string& field, bool keep)
{
    for (;;) {
        const int c = Peek();
        if (c < 0)
            throw UsageError("line " + std::to_string(recordLine_) +
                             ": a quoted field is not closed before the end of the file");
        ++at_;
        if (c == '"') {
            if (Peek() != '"')
                return;
            ++at_;
        } else if (c == '\n') {
            ++line_;
        }
        if (keep)
            field += static_cast<char>(c);
    }
}

// Bytes up to the separator or the end of the line, taken a run at a time; the field's end in
// the raw bytes goes to `end`.
CsvReader::Stop CsvReader::ReadPlain(std::string& field, bool keep, CsvRecord& record,
                                     size_t& end)
{
    for (;;) {
        if (at_ == end_ && !Fill()) {
            KeepRaw();
            raw_ = nullptr;
            end = record.raw.size();
            record.lineEnd = "";
            return Stop::EndOfFile;
        }
        const char* first = buffer_.data() + at_;
        const char* last = buffer_.data() + end_;
        const char* p = first;
        while (p != last && !stops_[static_cast<unsigned char>(*p)])
            ++p;
        if (keep)
            field.append(first, static_cast<size_t>(p - first));
        at_ += static_cast<size_t>(p - first);
        if (p == last)
            continue;
        const char stop = *p; // Peek below may move the buffer
        if (stop == separator_) {
            end = RawSize();
            ++at_;
            return Stop::Separator;
        }
        KeepRaw(); // the record's bytes end before its line end
        raw_ = nullptr;
        end = record.raw.size();
        ++at_;
        record.lineEnd = "\n";
        if (stop == '\r') {
            record.lineEnd = "\r";
            if (Peek() == '\n') {
                ++at_;
                record.lineEnd = "\r\n";
            }
        }
        ++line_;
        return Stop::LineEnd;
    }
}

bool CsvReader::Next(CsvRecord& record)
{
    record.count = 0;
    record.raw.clear();
    if (Peek() < 0)
        return false;
    raw_ = only_ ? nullptr : &record.raw;
    rawFrom_ = at_;
    recordLine_ = line_;
    for (;;) {
        if (record.count == record.fields.size()) {
            record.fields.emplace_back();
            record.ends.emplace_back();
        }
        const size_t column = record.count++;
        std::string& field = record.fields[column];
        field.clear();
        const bool keep = !only_ || (column < only_->size() && (*only_)[column]);
        if (Peek() == '"') {
            ++at_;
            ReadQuoted(field, keep);
        }
        if (ReadPlain(field, keep, record, record.ends[column]) != Stop::Separator)
            return true;
    }
}

void AppendCsvField(std::string& out, std::string_view field, char separator)
{
    bool quote = false;
    for (char c : field)
        if (c == separator || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace vdfhost
