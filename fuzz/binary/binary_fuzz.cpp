// What the loader reads of a file before it hands the file to the platform loader, on any file
// content: the kind of binary from its ELF or PE header, and whether its headers, tables and
// loadable segments lie inside it. Beyond not crashing: a fault found reading the bytes in
// memory is the fault found reading them from a file.
#include "binary_kind.h"
#include "memory_file.h"
#include "plugin_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    const std::string& path = file.Hold(data, size);
    talvo::KindText(talvo::ReadBinaryKind(path));
    const std::string inMemory = talvo::LayoutFault(size, [&](uint64_t offset, unsigned char* out,
                                                              size_t n) {
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(out, data + offset, n);
        return true;
    });
    const std::string fromFile = talvo::DamageFault(path);
    if (inMemory.empty() != fromFile.empty())
        std::abort();
    return 0;
}
