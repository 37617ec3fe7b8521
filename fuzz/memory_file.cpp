#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

MemoryFile::MemoryFile() : fd_(memfd_create("fuzz-input", 0))
{
    if (fd_ < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { close(fd_); }

const std::string& MemoryFile::Hold(const uint8_t* data, size_t size)
{
    const bool written =
        ftruncate(fd_, 0) == 0 &&
        (size == 0 || pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    if (!written) {
        std::perror("writing the fuzz input");
        std::abort();
    }
    return path_;
}

} // namespace fuzz
