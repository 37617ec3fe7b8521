// What the loader makes of a file's ELF or PE header before it hands the file to the platform
// loader, on any file content.
#include "memory_file.h"
#include "binary_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::MemoryFile file;
    talvo::KindText(talvo::ReadBinaryKind(file.Hold(data, size)));
    return 0;
}
