// A file in memory for parsers that read a path: the fuzz input written to an anonymous file
// (memfd) and named by its /proc/self/fd path. Nothing reaches the disk, nothing is left behind.
#ifndef FUZZ_MEMORY_FILE_H
#define FUZZ_MEMORY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the content with the `size` bytes at `data`; returns the path to read it by.
    const std::string& Hold(const uint8_t* data, size_t size);

private:
    int fd_;
    std::string path_;
};

} // namespace fuzz

#endif
