#include "linked_plugin.h"

namespace talvo {

std::unique_ptr<Plugin> LinkedPlugin(const std::string& path, std::string& error)
{
    Exports exports;
#define TALVO_BIND(type, name, params) exports.name = &::name;
    TALVO_FOR_EACH_EXPORT(TALVO_BIND)
#undef TALVO_BIND
    LoadFault fault;
    std::unique_ptr<Plugin> p = Plugin::Bind(exports, "WebAssembly build", path, fault);
    error = p ? std::string() : FaultMessage(fault);
    return p;
}

} // namespace talvo
