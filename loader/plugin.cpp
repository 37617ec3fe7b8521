#include "plugin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace talvo {

double CallCalc(TalvoCalcFn calc, const CalcInputs& in, const UnreadFill& fill)
{
    const int32_t i = fill.integer;
    const double r = fill.real;
    return calc(i, i, i, i, r, in.capacity, r, in.baseTime, r, in.volume, i, i, i, r,
                in.integerValue, i, in.periodLength, in.delayParameter, in.volumeDivisor);
}

namespace {

#ifdef _WIN32
void* OpenLibrary(const std::string& path, std::string& error)
{
    // No error dialog boxes: a failure is reported as text.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(previous);
    if (!h) {
        char text[512] = "";
        const DWORD code = GetLastError();
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, sizeof text, nullptr);
        size_t n = std::strlen(text);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' '))
            text[--n] = '\0';
        error = "cannot load " + path + ": " + (n ? text : "error " + std::to_string(code));
    }
    return reinterpret_cast<void*>(h);
}
void* FindSymbol(void* h, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(h), name));
}
void CloseLibrary(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
#else
void* OpenLibrary(const std::string& path, std::string& error)
{
    // dlopen searches the library path for a bare name: a path always names a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        error = "cannot load " + path + ": " + (e ? e : "unknown error");
    }
    return h;
}
void* FindSymbol(void* h, const char* name) { return dlsym(h, name); }
void CloseLibrary(void* h) { dlclose(h); }
#endif

bool Readable(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string& error)
{
    if (!Readable(path)) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::string kind = DescribeBinary(path);
    if (kind.empty()) {
        error = path + " is not a library";
        return nullptr;
    }
    const std::string native = NativeLibraryKind();
    if (kind != native) {
        const bool bits32 = kind.compare(0, 6, "32-bit") == 0;
        const bool windows = kind.find("Windows") != std::string::npos;
        error = path + " is a " + kind + ": use the " + (bits32 ? "32-bit" : "64-bit") + " " +
                (windows ? "Windows" : "Linux") + " vdfhost";
        if (kind.find("library") == std::string::npos && kind.find("DLL") == std::string::npos)
            error = path + " is a " + kind + ", not a library";
        return nullptr;
    }
    std::unique_ptr<Plugin> p(new Plugin);
    p->path_ = path;
    p->handle_ = OpenLibrary(path, error);
    if (!p->handle_)
        return nullptr;
    std::string missing;
#define TALVO_RESOLVE(type, name, params)                                              \
    p->exports_.name = reinterpret_cast<Talvo##name##Fn>(FindSymbol(p->handle_, #name)); \
    if (!p->exports_.name)                                                             \
        missing += std::string(missing.empty() ? "" : ", ") + #name;
    TALVO_FOR_EACH_EXPORT(TALVO_RESOLVE)
#undef TALVO_RESOLVE
    if (!missing.empty()) {
        error = path + " does not export " + missing;
        return nullptr;
    }
    return p;
}

Plugin::~Plugin()
{
    if (handle_)
        CloseLibrary(handle_);
}

std::string Plugin::id() const { return exports_.GetID(); }

std::string Plugin::name() const
{
    std::string s;
    for (const char16_t* u = exports_.GetName(); *u; ++u)
        s += *u < 0x80 ? static_cast<char>(*u) : '?';
    return s;
}

std::string DescribeBinary(const std::string& path)
{
    unsigned char h[512] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "";
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::string kind;
    auto u16 = [&](size_t at) { return static_cast<unsigned>(h[at] | h[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<unsigned long>(u16(at) | u16(at + 2) << 16); };
    if (n >= 20 && std::memcmp(h, "\x7f" "ELF", 4) == 0 && h[5] == 1) {
        const char* bits = h[4] == 1 ? "32-bit" : h[4] == 2 ? "64-bit" : nullptr;
        const unsigned type = u16(16), machine = u16(18);
        if (bits && (machine == 3 || machine == 62))
            kind = std::string(bits) + (type == 3 ? " Linux shared library" : " Linux program");
        else
            kind = "Linux binary for another processor";
    } else if (n >= 64 && h[0] == 'M' && h[1] == 'Z') {
        unsigned long pe = u32(0x3c);
        unsigned char ph[24] = {};
        if (pe + 24 > n) {
            if (std::fseek(f, static_cast<long>(pe), SEEK_SET) != 0 || std::fread(ph, 1, 24, f) != 24)
                pe = 0;
        } else {
            std::memcpy(ph, h + pe, 24);
        }
        if (pe != 0 && std::memcmp(ph, "PE\0\0", 4) == 0) {
            const unsigned machine = static_cast<unsigned>(ph[4] | ph[5] << 8);
            const unsigned flags = static_cast<unsigned>(ph[22] | ph[23] << 8);
            const char* bits = machine == 0x14c ? "32-bit" : machine == 0x8664 ? "64-bit" : nullptr;
            if (bits)
                kind = std::string(bits) + ((flags & 0x2000) ? " Windows DLL" : " Windows program");
            else
                kind = "Windows binary for another processor";
        }
    }
    std::fclose(f);
    return kind;
}

std::string NativeLibraryKind()
{
    const char* bits = sizeof(void*) == 8 ? "64-bit" : "32-bit";
#ifdef _WIN32
    return std::string(bits) + " Windows DLL";
#else
    return std::string(bits) + " Linux shared library";
#endif
}

} // namespace talvo
