// The host side of the plug-in interface, for our own hosts (vdfhost, the tests, the
// benchmarks): load a plug-in file through the platform loader, resolve the nine exports by name,
// and call Calc with the seven read inputs named.
#ifndef TALVO_LOADER_PLUGIN_H
#define TALVO_LOADER_PLUGIN_H

#include "binary_kind.h"
#include "talvo_vdf.h"

#include <cstdint>
#include <memory>
#include <string>

namespace talvo {

// The seven positions Calc reads.
struct CalcInputs {
    double capacity = 0.0;
    double baseTime = 0.0;
    double volume = 0.0;
    int32_t integerValue = 0;
    double periodLength = 0.0;
    double delayParameter = 0.0;
    double volumeDivisor = 1.0;
};

// What a host puts in the twelve unread positions; a plug-in must not read any of it.
struct UnreadFill {
    int32_t integer = 0;
    double real = 0.0;
};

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
    // Loads the file and resolves the nine exports. On failure returns null and sets `error` to
    // one line naming the file: why it cannot be read, what it is when this build cannot load
    // it, what the platform loader said, which exports are missing, or that GetID or GetName
    // returned a null pointer.
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string& error);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const Exports& exports() const { return exports_; }
    const std::string& path() const { return path_; }
    const std::string& id() const { return id_; }     // GetID, as text, read at loading
    const std::string& name() const { return name_; } // GetName, UTF-16 as ASCII ('?' else)
    double calc(const CalcInputs& in, const UnreadFill& fill = {}) const
    {
        return CallCalc(exports_.Calc, in, fill);
    }

private:
    Plugin() = default;
    // Reads GetID and GetName once into id_ and name_; false, with `error` naming the path and
    // the export, when one returns a null pointer.
    bool ReadIdentity(std::string& error);
    void* handle_ = nullptr;
    std::string path_;
    std::string id_, name_;
    Exports exports_;
};

} // namespace talvo

#endif
