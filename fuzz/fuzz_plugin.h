// The plug-in a fuzz target evaluates against: FUZZ_PLUGIN, built beside the target, loaded once
// at start-up. A target that cannot load it aborts: fuzzing without it would test nothing.
#ifndef FUZZ_FUZZ_PLUGIN_H
#define FUZZ_FUZZ_PLUGIN_H

#include "plugin.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz {

inline std::unique_ptr<talvo::Plugin> LoadFuzzPlugin()
{
    std::string error;
    std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(FUZZ_PLUGIN, error);
    if (!p) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return p;
}

} // namespace fuzz

#endif
