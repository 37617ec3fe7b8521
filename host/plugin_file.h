// What a plug-in file must be before the platform loader maps it: a regular file (a FIFO would
// block the loader, a device never end) whose headers and loadable segments lie inside it. The
// loaders map a library's segments as its headers say; a segment past the end of a truncated
// file faults (SIGBUS) at its first use instead of failing to load.
#ifndef TALVO_LOADER_PLUGIN_FILE_H
#define TALVO_LOADER_PLUGIN_FILE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace talvo {

// Reads the `n` bytes at `offset` into `out`; false when the file does not hold them all.
using ReadAt = std::function<bool(uint64_t offset, unsigned char* out, size_t n)>;

// What lies outside a little-endian ELF or a PE file of `size` bytes: "" when its headers, its
// program header or section table and every loadable segment or section lie inside it, else
// one phrase ("segment 2 needs bytes 4096 to 15536 of 4096"). All offsets are computed in 64
// bits, so no header value wraps. A file of neither format is not judged here ("").
std::string LayoutFault(uint64_t size, const ReadAt& read);

// "" when `path` names a regular file that can be read, else the one-line message:
// "cannot read 'PATH': ...", "'PATH' is a directory, not a plug-in file", "'PATH' is not a
// regular file" (a FIFO, a device). Checks before it opens, and opens without blocking.
std::string FileTypeFault(const std::string& path);

// FileTypeFault's message, or "'PATH' is truncated or damaged: ..." when its layout is not
// sound; "" when neither.
std::string DamageFault(const std::string& path);

} // namespace talvo

#endif
