#include "plugin.h"

#include "open_file.h"
#include "plugin_file.h"
#include "quoted.h"

#include <cstring>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace talvo {

namespace {

#ifdef _WIN32
// The absolute form of a path, so that the loader takes the file named and searches nowhere
// (given a bare name it looks in the program's folder first); empty when there is none.
std::wstring FullPath(const std::string& path)
{
    const std::wstring wide = Widened(path);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    const DWORD got = n ? GetFullPathNameW(wide.c_str(), n, &full[0], nullptr) : 0;
    if (got == 0 || got >= n)
        return std::wstring();
    full.resize(got);
    return full;
}

void* OpenLibrary(const std::string& path, std::string& error)
{
    const std::wstring full = FullPath(path);
    // No error dialog boxes: a failure is reported as text. With an absolute path, the altered
    // search order looks for the library's own imports in its folder, not the program's.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = full.empty() ? nullptr
                             : LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = full.empty() ? ERROR_BAD_PATHNAME : GetLastError();
    SetErrorMode(previous);
    if (!h) {
        char text[512] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, sizeof text, nullptr);
        size_t n = std::strlen(text);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' '))
            text[--n] = '\0';
        // Some messages have a place for the file name ("Bad EXE format for %1."), which the
        // system leaves unfilled when asked to ignore inserts: it is filled here.
        std::string said = n ? text : "error " + std::to_string(code);
        for (size_t at; (at = said.find("%1")) != std::string::npos;)
            said.replace(at, 2, "the file");
        error = "cannot load " + Quoted(path) + ": " + said;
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
        error = "cannot load " + Quoted(path) + ": " + (e ? e : "unknown error");
    }
    return h;
}
void* FindSymbol(void* h, const char* name) { return dlsym(h, name); }
void CloseLibrary(void* h) { dlclose(h); }
#endif

// Why this build does not hand the file to the platform loader; empty when it does.
std::string Unloadable(const std::string& path, const BinaryKind& kind)
{
    const BinaryKind native = NativeBinaryKind();
    if (!kind.IsBinary())
        return Quoted(path) + " is not a library";
    if (kind.machine == BinaryMachine::Other)
        return Quoted(path) + " is a " + KindText(kind) + ", not a library";
    if (kind.role == BinaryRole::Program)
        return Quoted(path) + " is a " + KindText(kind) + ", not a plug-in";
    if (kind != native)
        return Quoted(path) + " is a " + KindText(kind) + ": use the " +
               BitsText(kind.machine) + " " + PlatformText(kind.platform) + " vdfhost";
    return "";
}

} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string& error)
{
    // A FIFO or device is refused before anything opens it for reading, which could block; a
    // file of another build is named, not checked further; a truncated or damaged file is
    // refused before the platform loader maps it.
    error = FileTypeFault(path);
    if (error.empty())
        error = Unloadable(path, ReadBinaryKind(path));
    if (error.empty())
        error = DamageFault(path);
    if (!error.empty())
        return nullptr;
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
        error = Quoted(path) + " does not export " + missing;
        return nullptr;
    }
    if (!p->ReadIdentity(error))
        return nullptr;
    return p;
}

Plugin::~Plugin()
{
    if (handle_)
        CloseLibrary(handle_);
}

} // namespace talvo
