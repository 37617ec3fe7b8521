// The host side of the plug-in interface, for our own hosts (vdfhost, the tests, the
// benchmarks): read a plug-in file once, load it through the platform loader, resolve the nine
// exports by name, and call Calc with the seven read inputs named.
#ifndef TALVO_LOADER_PLUGIN_H
#define TALVO_LOADER_PLUGIN_H

#include "calc_inputs.h"
#include "load_fault.h"
#include "talvo_vdf.h"
#include "version_resource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace talvo {

struct PluginFact; // a row of the plug-in list (plugin_list.h)

// The nine exports of one plug-in.
struct Exports {
#define TALVO_EXPORT_POINTER(type, name, params) Talvo##name##Fn name = nullptr;
    TALVO_FOR_EACH_EXPORT(TALVO_EXPORT_POINTER)
#undef TALVO_EXPORT_POINTER
};

double CallCalc(TalvoCalcFn calc, const CalcInputs& in, const UnreadFill& fill = {});

// A loaded plug-in library; unloaded when destroyed.
class Plugin {
public:
    // Reads the file once, judges from its bytes what it is and whether its layout is sound,
    // loads it and resolves the nine exports. On failure returns null and sets `fault`: why it
    // cannot be read, what it is when this build cannot load it, what the platform loader said,
    // which exports are missing, or that GetID or GetName returned a null pointer.
    static std::unique_ptr<Plugin> Load(const std::string& path, LoadFault& fault);
    // The same, with `error` set to FaultMessage(fault) (empty when loaded).
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string& error)
    {
        LoadFault fault;
        std::unique_ptr<Plugin> p = Load(path, fault);
        error = FaultMessage(fault);
        return p;
    }
    // A plug-in whose nine exports are already bound (one compiled into the program: WebAssembly
    // has no platform loader), and what it says it is (`build`, "WebAssembly build"); `path` is
    // for the reports (empty: they name no file). Load binds what it resolved through this too.
    // On failure (GetID or GetName returns a null pointer) returns null and sets `fault`.
    static std::unique_ptr<Plugin> Bind(const Exports& exports, const std::string& build,
                                        const std::string& path, LoadFault& fault);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const Exports& exports() const { return exports_; }
    const std::string& path() const { return path_; }
    const std::string& id() const { return id_; }     // GetID, as text, read at loading
    const std::string& name() const { return name_; } // GetName, UTF-16 as ASCII ('?' else)
    // The plug-in list's row for id(), or null when the list does not hold it.
    const PluginFact* fact() const { return fact_; }
    // What was loaded: the file's kind ("64-bit Linux shared library"), or what a linked-in
    // plug-in says it is ("WebAssembly build").
    const std::string& build() const { return build_; }
    // The file's SHA-256 in 64 lowercase hex digits; empty for a linked-in plug-in.
    const std::string& sha256() const { return sha256_; }
    // The file's version resource (isPe false for an ELF file or a linked-in plug-in).
    const talvo::VersionResource& versionResource() const { return version_; }
    double calc(const CalcInputs& in, const UnreadFill& fill = {}) const
    {
        return CallCalc(exports_.Calc, in, fill);
    }

private:
    Plugin() = default;
    void* handle_ = nullptr;
    std::string path_;
    std::string id_, name_;
    const PluginFact* fact_ = nullptr;
    std::string build_, sha256_;
    talvo::VersionResource version_;
    Exports exports_;
};

} // namespace talvo

#endif
