// A plug-in file read into memory once, and what it must be before the platform loader maps it:
// a regular file (a FIFO would block the loader, a device never end) whose headers and loadable
// segments lie inside it. The loaders map a library's segments as its headers say; a segment
// past the end of a truncated file faults (SIGBUS) at its first use instead of failing to load.
#ifndef TALVO_LOADER_PLUGIN_FILE_H
#define TALVO_LOADER_PLUGIN_FILE_H

#include "load_fault.h"

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

// Reads the whole file at `path` into `bytes`, or only its first block when that starts as
// neither an ELF nor a PE file (which is all its kind depends on). False, with `fault` set to
// Unreadable, Directory or NotRegular, when it is no regular file or cannot be read; checks before
// it opens, and opens without blocking.
bool ReadPluginFile(const std::string& path, std::vector<unsigned char>& bytes, LoadFault& fault);

// What lies outside a little-endian ELF or a PE file of `size` bytes at `data`: "" when its
// headers, its program header or section table and every loadable segment or section lie
// inside it, else one phrase ("segment 2 needs bytes 4096 to 15536 of 4096"). All offsets are
// computed in 64 bits, so no header value wraps. A file of neither format is not judged here
// ("").
std::string LayoutFault(const unsigned char* data, size_t size);

} // namespace talvo

#endif
