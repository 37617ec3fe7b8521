// The golden-file reader of `vdfhost verify`, on any file content, against the RvL 4-arm
// plug-in (FUZZ_PLUGIN, built beside). A malformed file must end in a Refusal, never in a
// crash, a hang or unbounded memory.
#include "golden_file.h"
#include "memory_file.h"
#include "numbers.h"
#include "refusal.h"
#include "fuzz_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<talvo::Plugin> plugin;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plugin = fuzz::LoadFuzzPlugin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    const std::string& path = file.Hold(data, size);
    std::ostringstream report;
    try {
        talvo::VerifyGolden(*plugin, path, report);
    } catch (const talvo::Refusal&) {
    }
    return 0;
}
