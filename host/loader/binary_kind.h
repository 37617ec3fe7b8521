// What kind of binary a file is, read from its ELF or PE headers: platform, processor and whether
// it is a library or a program (a PE file without IMAGE_FILE_DLL; an ELF program, which may be
// position-independent and so of the libraries' type: it names a program interpreter or carries
// DF_1_PIE). The loader compares it with the kind this build loads before it hands a file to the
// platform loader, so that a file of another build, or a program, is named, not tried.
#ifndef TALVO_LOADER_BINARY_KIND_H
#define TALVO_LOADER_BINARY_KIND_H

#include <cstddef>
#include <string>

namespace talvo {

enum class BinaryPlatform { None, Linux, Windows }; // None: neither an ELF nor a PE file
enum class BinaryMachine { Other, X86, X86_64 };     // Other: a processor vdfhost has no build for
enum class BinaryRole { Program, Library };

struct BinaryKind {
    BinaryPlatform platform = BinaryPlatform::None;
    BinaryMachine machine = BinaryMachine::Other;
    BinaryRole role = BinaryRole::Program;

    bool IsBinary() const { return platform != BinaryPlatform::None; }
    bool operator==(const BinaryKind& o) const
    {
        return platform == o.platform && machine == o.machine && role == o.role;
    }
    bool operator!=(const BinaryKind& o) const { return !(*this == o); }
};

// The kind of a file of `size` bytes at `data`; platform None when it is no binary.
BinaryKind ReadBinaryKind(const unsigned char* data, size_t size);

// The kind of plug-in file this build loads.
BinaryKind NativeBinaryKind();

// "64-bit Linux shared library", "32-bit Windows DLL", "64-bit Windows program",
// "Linux binary for another processor", "not a binary".
std::string KindText(const BinaryKind& kind);

// "32-bit", "64-bit" or "" for another processor.
std::string BitsText(BinaryMachine machine);

// "Linux", "Windows" or "".
std::string PlatformText(BinaryPlatform platform);

} // namespace talvo

#endif
