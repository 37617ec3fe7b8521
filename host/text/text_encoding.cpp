#include "text_encoding.h"

#include "numbers.h"
#include "refusal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace talvo {

namespace {

constexpr size_t chunkSize = size_t{1} << 16;

// 0x80 to 0x9F of Windows-1252; the undefined 0x81, 0x8D, 0x8F, 0x90 and 0x9D as the C1 controls.
constexpr char16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at p (n > 0 bytes there), 0 when it is none, -1 when
// the n bytes end inside it. No overlong forms, no surrogates, nothing above U+10FFFF.
int SequenceAt(const unsigned char* p, size_t n)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length;
    unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<size_t>(i) >= n)
            return -1;
        if (p[i] < (i == 1 ? lo : 0x80) || p[i] > (i == 1 ? hi : 0xBF))
            return 0;
    }
    return length;
}

// Walks bytes piece by piece up to the first byte that is no valid UTF-8, ASCII sixteen bytes
// at a time; counts the bytes, not the lines (LinesBefore counts those where one is needed).
class Utf8Walk {
public:
    // Looks at p[0, n); `last` for the file's last piece. Returns how many bytes it took: all
    // but a sequence cut short by the piece's end, which must come again before the next piece.
    // Sets e.valid false at a bad byte, whose offset from the first piece's start goes to `bad`.
    size_t Feed(const unsigned char* p, size_t n, bool last, EncodingEvidence& e, uint64_t& bad)
    {
        size_t i = 0;
        while (i < n) {
            uint64_t w[2];
            if (n - i >= 16 && (std::memcpy(w, p + i, 16), ((w[0] | w[1]) & 0x8080808080808080u) == 0)) {
                i += 16;
                continue;
            }
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            const int length = SequenceAt(p + i, n - i);
            if (length < 0 && !last)
                break;
            if (length <= 0) {
                e.valid = false;
                e.byte = p[i];
                bad = offset_ + i;
                return i;
            }
            i += static_cast<size_t>(length);
        }
        offset_ += i;
        return i;
    }

private:
    uint64_t offset_ = 0;
};

// The line (from 1) that the byte `count` bytes on from the file's position is in.
size_t LinesBefore(std::FILE* file, uint64_t count)
{
    std::vector<char> buffer(chunkSize);
    size_t line = 1;
    while (count > 0) {
        const size_t n = std::fread(buffer.data(), 1, count < buffer.size() ? count : buffer.size(), file);
        if (n == 0)
            break;
        for (size_t i = 0; i < n; ++i)
            line += buffer[i] == '\n';
        count -= n;
    }
    return line;
}

} // namespace

Encoding EncodingOption(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (t == "utf-8" || t == "utf8")
        return Encoding::Utf8;
    if (t == "windows-1252" || t == "cp1252")
        return Encoding::Windows1252;
    if (t == "utf-16" || t == "utf16")
        return Encoding::Utf16;
    throw Refusal::Field("encoding", text, "write utf-8, windows-1252 or utf-16");
}

const char* EncodingName(Encoding e)
{
    return e == Encoding::Windows1252 ? "Windows-1252" : e == Encoding::Utf16 ? "UTF-16" : "UTF-8";
}

bool LookAtEncoding(std::FILE* file, EncodingEvidence& e)
{
    std::fpos_t at;
    if (std::fgetpos(file, &at) != 0)
        return false;
    std::vector<unsigned char> buffer(chunkSize);
    Utf8Walk walk;
    uint64_t bad = 0;
    size_t kept = 0; // a sequence cut short by the last piece, at the front
    for (bool first = true;; first = false) {
        const size_t n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        if (n == 0 && std::ferror(file))
            throw Refusal(std::string("cannot be read: ") + std::strerror(errno));
        if (first && n >= 2 && ((buffer[0] == 0xFF && buffer[1] == 0xFE) ||
                                (buffer[0] == 0xFE && buffer[1] == 0xFF))) {
            e.utf16 = true;
            e.bigEndian = buffer[0] == 0xFE;
            break;
        }
        const size_t size = kept + n;
        const bool last = n == 0 || std::feof(file);
        const size_t took = walk.Feed(buffer.data(), size, last, e, bad);
        if (!e.valid || last)
            break;
        kept = size - took;
        std::memmove(buffer.data(), buffer.data() + took, kept);
    }
    if (std::fsetpos(file, &at) != 0)
        throw Refusal("cannot be read again");
    if (!e.valid) {
        e.line = LinesBefore(file, bad);
        if (std::fsetpos(file, &at) != 0)
            throw Refusal("cannot be read again");
    }
    return true;
}

EncodingEvidence EvidenceOf(std::string_view bytes)
{
    EncodingEvidence e;
    Utf8Walk walk;
    uint64_t bad = 0;
    walk.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true, e, bad);
    e.line = 1; // one line
    return e;
}

std::string Utf8FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        AppendUtf8(out, u >= 0x80 && u < 0xA0 ? high1252[u - 0x80] : u);
    }
    return out;
}

size_t ReadUtf16(std::FILE* in, char* out, size_t room, Utf16State& s)
{
    unsigned char units[2 * 4096];
    size_t want = room / 3 < 4096 ? room / 3 : 4096; // a unit is at most 3 bytes of UTF-8
    size_t have = 0;
    if (s.odd >= 0)
        units[have++] = static_cast<unsigned char>(s.odd);
    s.odd = -1;
    const size_t n = std::fread(units + have, 1, 2 * want - have, in);
    if (n == 0 && std::ferror(in))
        throw Refusal(std::string("cannot be read: ") + std::strerror(errno));
    have += n;
    size_t i = 0;
    if (s.atStart && have >= 2 && units[0] == 0xFF && units[1] == 0xFE)
        i = 2; // the byte-order mark
    s.atStart = false;
    if (n == 0 && (have % 2 || s.high))
        throw Refusal("line " + std::to_string(s.line) +
                         (s.high ? " ends inside a UTF-16 surrogate pair" : " ends in half a UTF-16 unit"));
    size_t written = 0;
    std::string text;
    for (; i + 1 < have; i += 2) {
        const uint32_t u = units[i] | (uint32_t{units[i + 1]} << 8);
        const bool isHigh = u >= 0xD800 && u < 0xDC00, isLow = u >= 0xDC00 && u < 0xE000;
        if ((s.high != 0) != isLow)
            throw Refusal("line " + std::to_string(s.line) + " holds an unpaired UTF-16 surrogate");
        if (isHigh) {
            s.high = u;
            continue;
        }
        text.clear();
        AppendUtf8(text, isLow ? 0x10000 + ((s.high - 0xD800) << 10) + (u - 0xDC00) : u);
        s.high = 0;
        s.line += u == '\n';
        std::memcpy(out + written, text.data(), text.size());
        written += text.size();
    }
    if (i < have)
        s.odd = units[i];
    if (written == 0 && n != 0)
        return ReadUtf16(in, out, room, s); // a lone half unit or surrogate so far: read on
    return written;
}

void AppendUtf16(std::string& out, std::string_view utf8)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const int length = SequenceAt(p + i, utf8.size() - i);
        uint32_t c = 0xFFFD; // never met: the text is the UTF-8 of UTF-16 and of this program
        if (length == 1)
            c = p[i];
        else if (length == 2)
            c = ((p[i] & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
        else if (length == 3)
            c = ((p[i] & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
        else if (length == 4)
            c = ((p[i] & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) |
                (p[i + 3] & 0x3Fu);
        i += length > 0 ? static_cast<size_t>(length) : 1;
        const auto unit = [&out](uint32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
}

} // namespace talvo
