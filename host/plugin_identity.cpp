// The identity of a plug-in whose exports are bound, for every way of binding them.
#include "plugin.h"
#include "quoted.h"

namespace talvo {

bool Plugin::ReadIdentity(std::string& error)
{
    // Read once: a null pointer is refused here, not followed later.
    const char* id = exports_.GetID();
    const char16_t* name = exports_.GetName();
    if (!id || !name) {
        error = Quoted(path_) + ": " + (id ? "GetName" : "GetID") + " returned a null pointer";
        return false;
    }
    id_ = id;
    for (const char16_t* u = name; *u; ++u)
        name_ += *u < 0x80 ? static_cast<char>(*u) : '?';
    return true;
}

} // namespace talvo
