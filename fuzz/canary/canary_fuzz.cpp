// A target with three planted faults, so that the bounded runs are seen to catch each kind:
// the input "crash" reads past a heap block, "leak" loses one, "hang" never returns.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool Is(const uint8_t* data, size_t size, const char* word)
{
    return size == std::strlen(word) && std::memcmp(data, word, size) == 0;
}

volatile uint8_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Is(data, size, "crash")) {
        uint8_t* block = new uint8_t[size];
        sink = block[size];
        delete[] block;
    } else if (Is(data, size, "leak")) {
        uint8_t* block = new uint8_t[64];
        sink = block[0] = 1;
    } else if (Is(data, size, "hang")) {
        for (;;)
            sink = sink + 1;
    }
    return 0;
}
