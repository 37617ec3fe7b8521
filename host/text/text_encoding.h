// The encodings a modeller's table comes in: UTF-8 (with or without a byte-order mark),
// Windows-1252 (a German spreadsheet's plain CSV) and UTF-16 little-endian with its byte-order
// mark FF FE (a spreadsheet's "Unicode text", tab separated).
//
// A UTF-8 or Windows-1252 table is read and written as its bytes stand: the encoding only says
// how its header names and cells read in messages and match the names typed on the command
// line (always UTF-8). A UTF-16 table is read as the UTF-8 of its text and written back in
// UTF-16; valid UTF-16 goes there and back byte for byte.
#ifndef TALVO_TEXT_ENCODING_H
#define TALVO_TEXT_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace talvo {

enum class Encoding { Unknown, Utf8, Windows1252, Utf16 };

// --encoding utf-8 | windows-1252 | utf-16 (also cp1252, utf8, utf16; any case); Refusal else.
Encoding EncodingOption(const std::string& text);
const char* EncodingName(Encoding e); // "UTF-8", "Windows-1252", "UTF-16"

// What the bytes of a file show: a UTF-16 byte-order mark, or the first byte that is no part of
// valid UTF-8 (line counted from 1, as the table reader counts), or neither.
struct EncodingEvidence {
    bool utf16 = false, bigEndian = false;
    bool valid = true;
    size_t line = 0;
    unsigned char byte = 0;
};

// Looks at the bytes from the file's position to its end and goes back there; false when the
// file cannot be read twice (a pipe). Throws Refusal (without the file's name) for a read
// error.
bool LookAtEncoding(std::FILE* file, EncodingEvidence& evidence);
// The same for bytes in memory (a pipe's header row), from line 1.
EncodingEvidence EvidenceOf(std::string_view bytes);

// Windows-1252 text as UTF-8; the five bytes the code page leaves undefined stand for the C1
// controls of the same number, so that every byte has one reading.
std::string Utf8FromWindows1252(std::string_view text);

// Reading UTF-16LE as UTF-8, piece by piece: what is carried from one piece to the next.
struct Utf16State {
    uint32_t high = 0;  // a high surrogate waiting for its low one
    int odd = -1;       // the first byte of a unit cut by the piece's end
    size_t line = 1;
    bool atStart = true; // a byte-order mark FF FE there is skipped
};
// Up to `room` (at least 12) bytes of UTF-8 from `in`; 0 at its end. Throws Refusal (naming
// the line, without the file) for an unpaired surrogate or half a unit at the end.
size_t ReadUtf16(std::FILE* in, char* out, size_t room, Utf16State& state);
// UTF-8 text (as the table writes it) appended to `out` as UTF-16LE.
void AppendUtf16(std::string& out, std::string_view utf8);

} // namespace talvo

#endif
