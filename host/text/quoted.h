// A file name or value as messages show it: in single quotes, with control characters written
// as \r, \n, \t or \xNN, so that a trailing carriage return (a name read from a CRLF file) or a
// tab can be seen, a newline cannot break a one-line message and a NUL byte cannot cut it short.
#ifndef TALVO_LOADER_QUOTED_H
#define TALVO_LOADER_QUOTED_H

#include <string>
#include <string_view>

namespace talvo {

// The text with its control characters written out, without the quotes.
inline std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 0xf];
        } else
            out += c;
    }
    return out;
}

inline std::string Quoted(std::string_view text) { return "'" + Escaped(text) + "'"; }

// A word of a command line a message suggests, typed the same in cmd, PowerShell and sh: as it
// stands when it holds only letters, digits, UTF-8 and . _ / : = + - , else in double quotes
// (no shell splits or expands "Volume (veh/h)" or "C:\Daten\x.dll"; $ ` % ! and " inside a name
// have no spelling all three read alike, and are left as they are).
inline std::string ShellWord(std::string_view text)
{
    bool plain = !text.empty();
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        plain = plain && (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '/' ||
                          c == ':' || c == '=' || c == '+' || c == '-');
    }
    const std::string word = Escaped(text);
    return plain ? word : "\"" + word + "\"";
}

} // namespace talvo

#endif
