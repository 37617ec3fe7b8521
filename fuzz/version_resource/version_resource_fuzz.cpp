// The version resource reader on any file content: the PE headers, the resource directory and
// the VS_VERSIONINFO tree come from the file, so every offset and length in them is hostile.
// Beyond not crashing: a resource is found only in a PE file, and its strings reach the
// terminal without control characters.
#include "version_resource.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const talvo::VersionResource v =
        talvo::ParseVersionResource(std::vector<unsigned char>(data, data + size));
    if (v.found && !v.isPe)
        std::abort();
    if (!v.found && !v.strings.empty())
        std::abort();
    for (const auto& [key, value] : v.strings)
        for (const std::string* text : {&key, &value})
            for (const char c : *text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    std::abort();
    return 0;
}
