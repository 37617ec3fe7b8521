// The identity of a plug-in whose exports are bound, for every way of binding them.
#include "plugin.h"
#include "plugin_facts.h"

namespace talvo {

bool Plugin::ReadIdentity(LoadFault& fault)
{
    // Read once: a null pointer is refused here, not followed later.
    const char* id = exports_.GetID();
    const char16_t* name = exports_.GetName();
    if (!id || !name) {
        fault.kind = LoadFault::Kind::NullIdentity;
        fault.detail = id ? "GetName" : "GetID";
        return false;
    }
    id_ = id;
    for (const char16_t* u = name; *u; ++u)
        name_ += *u < 0x80 ? static_cast<char>(*u) : '?';
    fact_ = talvo::FindFact(id_);
    return true;
}

} // namespace talvo
