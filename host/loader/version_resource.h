// The version resource of a Windows file (what Windows shows in the file's properties), read
// from the file's bytes without loading it, so that it works on any file and on every target.
#ifndef TALVO_VERSION_RESOURCE_H
#define TALVO_VERSION_RESOURCE_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

struct VersionResource {
    bool isPe = false;    // the file is a PE file (DLL or program)
    bool found = false;   // ... and holds a well-formed version resource
    std::array<uint16_t, 4> fileVersion{}; // FILEVERSION, most significant first
    // The strings of the first string table ("FileDescription", "FileVersion", ...), in file
    // order, as UTF-8.
    std::vector<std::pair<std::string, std::string>> strings;
};

// The resource of a file's bytes. A file that is no PE file, or whose resource is missing or
// damaged, gives found == false.
VersionResource ParseVersionResource(const std::vector<unsigned char>& bytes);

} // namespace talvo

#endif
