#include "csv.h"

#include "numbers.h"
#include "refusal.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif
#include <cstring>

namespace talvo {

namespace {

constexpr size_t chunkSize = size_t{1} << 16;
constexpr size_t minRoom = 12; // the least a read is given: room for a UTF-16 pair as UTF-8
constexpr char separators[] = {',', ';', '\t'};

#if defined(__SSE2__)
// Sixteen bytes at a time: bit i of the mask is byte i.
constexpr ptrdiff_t wordBytes = 16;
constexpr unsigned bitsPerByte = 1;
inline uint64_t SpecialMask(const char* p, const __m128i (&wanted)[4])
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, wanted[0]), _mm_cmpeq_epi8(v, wanted[1])),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, wanted[2]), _mm_cmpeq_epi8(v, wanted[3])));
    return static_cast<unsigned>(_mm_movemask_epi8(any));
}
using Wanted = __m128i[4];
inline void SetWanted(Wanted& w, char separator)
{
    w[0] = _mm_set1_epi8(separator);
    w[1] = _mm_set1_epi8('\n');
    w[2] = _mm_set1_epi8('\r');
    w[3] = _mm_set1_epi8('"');
}
#else
// Eight bytes at a time: bit 8i + 7 of the mask is byte i (the bytes in memory order are the
// word's from its low end: every target is little-endian).
constexpr ptrdiff_t wordBytes = 8;
constexpr unsigned bitsPerByte = 8;
// Bit 7 of exactly the bytes of w that equal the byte repeated in `b`.
inline uint64_t Matches(uint64_t w, uint64_t b)
{
    constexpr uint64_t lows = 0x7f7f7f7f7f7f7f7fu;
    const uint64_t x = w ^ b;
    return ~(((x & lows) + lows) | x | lows);
}
using Wanted = uint64_t[4];
inline uint64_t SpecialMask(const char* p, const Wanted& wanted)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return Matches(w, wanted[0]) | Matches(w, wanted[1]) | Matches(w, wanted[2]) | Matches(w, wanted[3]);
}
inline void SetWanted(Wanted& w, char separator)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    w[0] = ones * static_cast<unsigned char>(separator);
    w[1] = ones * '\n';
    w[2] = ones * '\r';
    w[3] = ones * '"';
}
#endif

// The special bytes of a stretch one after another (the separator, a quote, CR, LF), a word at
// a time, the last few one at a time.
class SpecialBytes {
public:
    SpecialBytes(const char* from, const char* last, char separator, const bool* special)
        : word_(from), last_(last), special_(special)
    {
        SetWanted(wanted_, separator);
        Load();
    }
    // The next special byte, or last.
    const char* Next()
    {
        while (mask_ == 0 && word_ != last_) {
            word_ += last_ - word_ >= wordBytes ? wordBytes : 1;
            Load();
        }
        if (mask_ == 0)
            return last_;
        const char* p = word_ + __builtin_ctzll(mask_) / bitsPerByte;
        mask_ &= mask_ - 1;
        return p;
    }

private:
    void Load()
    {
        if (last_ - word_ >= wordBytes)
            mask_ = SpecialMask(word_, wanted_);
        else
            mask_ = word_ != last_ && special_[static_cast<unsigned char>(*word_)] ? 1 : 0;
    }
    const char* word_;
    const char* const last_;
    const bool* const special_;
    Wanted wanted_;
    uint64_t mask_ = 0;
};

} // namespace

CsvReader::CsvReader(std::FILE* file, char separator, const std::vector<char>* only, bool utf16)
    : file_(file), buffer_(chunkSize), only_(only), keepRaw_(only == nullptr), utf16_(utf16)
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
    for (const unsigned char c : {static_cast<unsigned char>(separator), static_cast<unsigned char>('\n'),
                                  static_cast<unsigned char>('\r')})
        stops_[c] = special_[c] = true;
    special_[static_cast<unsigned char>('"')] = true;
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
    if (buffer_.size() - end_ < minRoom)
        buffer_.resize(buffer_.size() * 2);
    const size_t room = buffer_.size() - end_;
    const size_t n = utf16_ ? ReadUtf16(file_, buffer_.data() + end_, room, utf16State_)
                            : std::fread(buffer_.data() + end_, 1, room, file_);
    if (n == 0) {
        if (std::ferror(file_))
            throw Refusal(std::string("cannot be read: ") + std::strerror(errno));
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
void CsvReader::ReadQuoted(std::string& field)
{
    for (;;) {
        const int c = Peek();
        if (c < 0)
            throw Refusal("line " + std::to_string(recordLine_) +
                             ": a quoted field is not closed before the end of the file");
        ++at_;
        if (c == '"') {
            if (Peek() != '"')
                return;
            ++at_;
        } else if (c == '\n') {
            ++line_;
        }
        field += static_cast<char>(c);
    }
}

// Bytes up to the separator or the end of the line, taken a run at a time; the field's end in
// the raw bytes goes to `end`.
CsvReader::Stop CsvReader::ReadPlain(std::string& field, CsvRecord& record, size_t& end)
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

// The common record in one step: whole in the buffer up to its LF, without a quote, and without
// a CR but one right before the LF. False, with nothing read, for any other.
bool CsvReader::NextInBuffer(CsvRecord& record)
{
    const char* const first = buffer_.data() + at_;
    const char* const last = buffer_.data() + end_;
    const char* from = first; // the field's first byte
    bool blank = true;
    SpecialBytes specials(first, last, separator_, special_);
    for (const char* p = specials.Next(); p != last; p = specials.Next()) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* stop = p;
        if (c == '"' || (c == '\r' && (p + 1 == last || p[1] != '\n')))
            break;
        if (c == '\r')
            ++p;
        if (record.count == record.fields.size()) {
            record.fields.emplace_back();
            record.ends.emplace_back();
            record.cells.emplace_back();
        }
        const size_t column = record.count++;
        const bool marked = !only_ || (column < only_->size() && (*only_)[column]);
        record.cells[column] = marked ? std::string_view(from, static_cast<size_t>(stop - from))
                                      : std::string_view();
        if (!only_)
            record.fields[column].assign(from, static_cast<size_t>(stop - from));
        record.ends[column] = static_cast<size_t>(stop - first);
        blank = blank && stop == from;
        from = stop + 1;
        if (c == static_cast<unsigned char>(separator_)) {
            if (!keepRaw_ && record.count == only_->size()) // a quick look: the rest unread
                return SkipRest(record, from);
            continue;
        }
        if (keepRaw_)
            record.line = std::string_view(first, static_cast<size_t>(stop - first));
        record.lineEnd = c == '\r' ? "\r\n" : "\n";
        record.blank = blank;
        at_ += static_cast<size_t>(p + 1 - first);
        ++line_;
        return true;
    }
    record.count = 0; // a quote, a lone CR or no LF in the buffer: the careful way
    return false;
}

// The rest of a quick look's record from `from`, to its LF; false, with nothing read, where it
// holds a quote or a lone CR.
bool CsvReader::SkipRest(CsvRecord& record, const char* from)
{
    const char* const last = buffer_.data() + end_;
    const size_t size = static_cast<size_t>(last - from);
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', size));
    const char* stop = lf && lf > from && lf[-1] == '\r' ? lf - 1 : lf;
    if (!lf || std::memchr(from, '"', static_cast<size_t>(lf - from)) ||
        std::memchr(from, '\r', static_cast<size_t>(stop - from))) {
        record.count = 0;
        return false;
    }
    record.lineEnd = stop == lf ? "\n" : "\r\n";
    record.blank = false; // not known, and not asked by a quick look
    at_ = static_cast<size_t>(lf + 1 - buffer_.data());
    ++line_;
    return true;
}

bool CsvReader::Next(CsvRecord& record, const std::string& fileName)
{
    try {
        return Next(record);
    } catch (const Refusal& e) {
        throw Refusal(Quoted(fileName) + " " + e.what());
    }
}

bool CsvReader::Next(CsvRecord& record)
{
    record.count = 0;
    record.raw.clear();
    record.line = {};
    if (Peek() < 0)
        return false;
    recordLine_ = line_;
    if (NextInBuffer(record))
        return true;
    raw_ = keepRaw_ ? &record.raw : nullptr;
    rawFrom_ = at_;
    record.blank = true;
    for (;;) {
        if (record.count == record.fields.size()) {
            record.fields.emplace_back();
            record.ends.emplace_back();
            record.cells.emplace_back();
        }
        const size_t column = record.count++;
        std::string& field = record.fields[column];
        field.clear();
        if (Peek() == '"') {
            ++at_;
            ReadQuoted(field);
        }
        const Stop stop = ReadPlain(field, record, record.ends[column]);
        record.blank = record.blank && field.empty();
        if (only_ && !(column < only_->size() && (*only_)[column]))
            field.clear();
        if (stop != Stop::Separator) {
            record.line = record.raw;
            for (size_t i = 0; i < record.count; ++i) // the fields stay where they are now
                record.cells[i] = record.fields[i];
            return true;
        }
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

} // namespace talvo
