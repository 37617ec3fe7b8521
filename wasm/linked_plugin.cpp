// talvo::Plugin for a program with one plug-in linked in, as the WebAssembly verifiers are:
// WebAssembly has no platform loader to open a file with, so Load binds the nine exports of the
// plug-in compiled into the program, whatever the path, and records the path for the reports
// (empty: the reports name no file). It says what it is itself: the WebAssembly build. The calls
// then go through the same CallCalc as a loaded plug-in's.
#include "plugin.h"

namespace talvo {

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, LoadFault& fault)
{
    fault = LoadFault{};
    fault.path = path;
    std::unique_ptr<Plugin> p(new Plugin);
    p->path_ = path;
    p->build_ = "WebAssembly build";
#define TALVO_BIND(type, name, params) p->exports_.name = &::name;
    TALVO_FOR_EACH_EXPORT(TALVO_BIND)
#undef TALVO_BIND
    if (!p->ReadIdentity(fault))
        return nullptr;
    return p;
}

Plugin::~Plugin() = default;

} // namespace talvo
