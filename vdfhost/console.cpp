#include "console.h"

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string>

#ifdef _WIN32
#  include "open_file.h"
#  include <windows.h>
#endif

namespace vdfhost {

namespace {

// The bytes as they are, to a file or a pipe; errno says why not.
bool WriteBytes(std::FILE* stream, const char* text, size_t n)
{
    errno = 0;
    if (std::fwrite(text, 1, n, stream) == n)
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

} // namespace

#ifdef _WIN32
namespace {

HANDLE HandleOf(std::FILE* stream)
{
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

bool IsConsole(std::FILE* stream)
{
    DWORD mode;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

// The length of the longest prefix of `text` that ends with a whole UTF-8 character (or with a
// byte that no continuation can complete, which goes out as it is).
size_t WholeCharacters(const std::string& text)
{
    const size_t n = text.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const size_t needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return needs > back ? n - back : n;
    }
    return n;
}

bool WriteConsole(std::FILE* stream, const char* text, size_t n)
{
    static std::string pending[2]; // standard output's and standard error's cut characters
    std::string& held = pending[stream == stderr ? 1 : 0];
    held.append(text, n);
    const size_t whole = WholeCharacters(held);
    const std::wstring wide = talvo::Widened(held.substr(0, whole));
    held.erase(0, whole);
    std::fflush(stream); // whatever went out through stdio first stays first
    for (size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(wide.size() - at < 8192 ? wide.size() - at : 8192);
        if (!WriteConsoleW(HandleOf(stream), wide.data() + at, chunk, &written, nullptr) ||
            written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

// std::cout or std::cerr, unbuffered, through WriteConsole.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(std::FILE* stream) : stream_(stream) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return WriteConsole(stream_, &ch, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        return WriteConsole(stream_, s, static_cast<size_t>(n)) ? n : 0;
    }

private:
    std::FILE* stream_;
};

} // namespace

bool WriteText(std::FILE* stream, const char* text, size_t n)
{
    return IsConsole(stream) ? WriteConsole(stream, text, n) : WriteBytes(stream, text, n);
}

void UseConsoleText()
{
    static ConsoleBuffer out(stdout), err(stderr);
    if (IsConsole(stdout))
        std::cout.rdbuf(&out);
    if (IsConsole(stderr))
        std::cerr.rdbuf(&err);
}
#else
bool WriteText(std::FILE* stream, const char* text, size_t n) { return WriteBytes(stream, text, n); }

void UseConsoleText() {}
#endif

} // namespace vdfhost
