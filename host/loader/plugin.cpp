#include "plugin.h"

#include "open_file.h"
#include "plugin_facts.h"
#include "plugin_file.h"
#include "sha256.h"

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

// The library, or null with what the loader said in `said`.
void* OpenLibrary(const std::string& path, std::string& said)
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
        said = n ? text : "error " + std::to_string(code);
        for (size_t at; (at = said.find("%1")) != std::string::npos;)
            said.replace(at, 2, "the file");
    }
    return reinterpret_cast<void*>(h);
}
void* FindSymbol(void* h, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(h), name));
}
void CloseLibrary(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
#else
void* OpenLibrary(const std::string& path, std::string& said)
{
    // dlopen searches the library path for a bare name: a path always names a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        said = e ? e : "unknown error";
    }
    return h;
}
void* FindSymbol(void* h, const char* name) { return dlsym(h, name); }
void CloseLibrary(void* h) { dlclose(h); }
#endif

// Why this build does not hand a file of this kind to the platform loader; None when it does.
LoadFault::Kind Unloadable(const BinaryKind& kind)
{
    using K = LoadFault::Kind;
    if (!kind.IsBinary())
        return K::NoBinary;
    if (kind.machine == BinaryMachine::Other)
        return K::Processor;
    if (kind.role == BinaryRole::Program)
        return K::Program;
    return kind != NativeBinaryKind() ? K::OtherBuild : K::None;
}

std::unique_ptr<Plugin> Refused(LoadFault& fault, LoadFault::Kind kind, const std::string& detail)
{
    fault.kind = kind;
    fault.detail = detail;
    return nullptr;
}

} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, LoadFault& fault)
{
    // The file is read once, and everything but the loading is judged from its bytes. A FIFO or
    // device is refused before anything opens it for reading, which could block; a file of
    // another build is named, not checked further; a truncated or damaged file is refused before
    // the platform loader maps it.
    fault = LoadFault{};
    fault.path = path;
    fault.loads = NativeBinaryKind();
    std::vector<unsigned char> bytes;
    if (!ReadPluginFile(path, bytes, fault))
        return nullptr;
    fault.found = ReadBinaryKind(bytes.data(), bytes.size());
    if ((fault.kind = Unloadable(fault.found)) != LoadFault::Kind::None)
        return nullptr;
    const std::string layout = LayoutFault(bytes.data(), bytes.size());
    if (!layout.empty())
        return Refused(fault, LoadFault::Kind::Damaged, layout);
    std::string said;
    void* const handle = OpenLibrary(path, said);
    if (!handle)
        return Refused(fault, LoadFault::Kind::Refused, said);
    Exports exports;
    std::string missing;
#define TALVO_RESOLVE(type, name, params)                                         \
    exports.name = reinterpret_cast<Talvo##name##Fn>(FindSymbol(handle, #name)); \
    if (!exports.name)                                                        \
        missing += std::string(missing.empty() ? "" : ", ") + #name;
    TALVO_FOR_EACH_EXPORT(TALVO_RESOLVE)
#undef TALVO_RESOLVE
    std::unique_ptr<Plugin> p;
    if (!missing.empty())
        Refused(fault, LoadFault::Kind::Exports, missing);
    else
        p = Bind(exports, KindText(fault.found), path, fault);
    if (!p) {
        CloseLibrary(handle);
        return nullptr;
    }
    p->handle_ = handle;
    p->sha256_ = talvo::Sha256Hex(bytes.data(), bytes.size());
    p->version_ = talvo::ParseVersionResource(bytes);
    return p;
}

std::unique_ptr<Plugin> Plugin::Bind(const Exports& exports, const std::string& build,
                                     const std::string& path, LoadFault& fault)
{
    fault.path = path;
    // GetID and GetName are read once: a null pointer is refused here, not followed later.
    const char* id = exports.GetID ? exports.GetID() : nullptr;
    const char16_t* name = exports.GetName ? exports.GetName() : nullptr;
    if (!id || !name) {
        fault.kind = LoadFault::Kind::NullIdentity;
        fault.detail = id ? "GetName" : "GetID";
        return nullptr;
    }
    std::unique_ptr<Plugin> p(new Plugin);
    p->exports_ = exports;
    p->path_ = path;
    p->build_ = build;
    p->id_ = id;
    for (const char16_t* u = name; *u; ++u)
        p->name_ += *u < 0x80 ? static_cast<char>(*u) : '?';
    p->fact_ = talvo::FindFact(p->id_);
    return p;
}

Plugin::~Plugin()
{
    if (handle_)
        CloseLibrary(handle_);
}

} // namespace talvo
