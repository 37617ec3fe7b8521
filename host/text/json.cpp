/*
 * Renders one number or string as a complete JSON token, keeping no state.
 */
#include "json.h"

#include "numbers.h"

#include <cmath>
#include <cstdio>

namespace talvo {

std::string JsonNumber(double v) { return std::isfinite(v) ? Shortest(v) : "null"; }

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, UTF-8 bytes from 0x80 up would otherwise compare below 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            (out += '\\') += c;
        else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else
            out += c;
    }
    return out + "\"";
}

} // namespace talvo
