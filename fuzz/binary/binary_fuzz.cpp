// What the loader judges of a file before it hands the file to the platform loader, on any file
// content: the kind of binary from its ELF or PE header, and whether its headers, tables and
// loadable segments lie inside it. Beyond not crashing: the file is read byte for byte, whole
// when it starts as an ELF or a PE file, else at least its first bytes, and its kind is the same
// from what was read as from the whole input.
#include "binary_kind.h"
#include "memory_file.h"
#include "plugin_file.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    const std::string& path = file.Hold(data, size);
    std::vector<unsigned char> bytes;
    talvo::LoadFault fault;
    if (!talvo::ReadPluginFile(path, bytes, fault) || bytes.size() > size ||
        (!bytes.empty() && std::memcmp(bytes.data(), data, bytes.size()) != 0))
        std::abort();
    const talvo::BinaryKind kind = talvo::ReadBinaryKind(bytes.data(), bytes.size());
    if (kind != talvo::ReadBinaryKind(data, size) || (kind.IsBinary() && bytes.size() != size))
        std::abort();
    talvo::KindText(kind);
    talvo::LayoutFault(bytes.data(), bytes.size());
    return 0;
}
