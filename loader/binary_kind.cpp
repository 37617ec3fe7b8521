#include "binary_kind.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace talvo {

namespace {

// ELF: e_ident[EI_CLASS] 1 or 2, e_ident[EI_DATA] 1 (little-endian); e_type ET_DYN 3;
// e_machine EM_386 3, EM_X86_64 62.
constexpr unsigned elfShared = 3, elf386 = 3, elfX86_64 = 62;
// PE: machine IMAGE_FILE_MACHINE_I386 0x14c, _AMD64 0x8664; characteristic IMAGE_FILE_DLL.
constexpr unsigned peI386 = 0x14c, peAmd64 = 0x8664, peDll = 0x2000;
constexpr size_t headerBytes = 512;

unsigned U16(const unsigned char* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
// In 64 bits, so that an offset read from a header plus a length cannot wrap (unsigned long is
// 32 bits on 64-bit Windows).
uint64_t U32(const unsigned char* p)
{
    return static_cast<uint64_t>(U16(p)) | static_cast<uint64_t>(U16(p + 2)) << 16;
}

BinaryKind ElfKind(const unsigned char* h)
{
    BinaryKind k;
    k.platform = BinaryPlatform::Linux;
    const unsigned machine = U16(h + 18);
    if (h[4] == 1 && machine == elf386)
        k.machine = BinaryMachine::X86;
    else if (h[4] == 2 && machine == elfX86_64)
        k.machine = BinaryMachine::X86_64;
    k.role = U16(h + 16) == elfShared ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

// `pe` points at the 24 bytes of the PE signature and COFF file header.
BinaryKind PeKind(const unsigned char* pe)
{
    BinaryKind k;
    if (std::memcmp(pe, "PE\0\0", 4) != 0)
        return k;
    k.platform = BinaryPlatform::Windows;
    const unsigned machine = U16(pe + 4);
    k.machine = machine == peI386 ? BinaryMachine::X86
              : machine == peAmd64 ? BinaryMachine::X86_64 : BinaryMachine::Other;
    k.role = (U16(pe + 22) & peDll) ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

// The PE headers start where the DOS header's e_lfanew (offset 0x3c) says, often beyond the
// first block read.
BinaryKind DosKind(std::FILE* f, const unsigned char* h, size_t n)
{
    const uint64_t at = U32(h + 0x3c);
    unsigned char pe[24] = {};
    if (at + sizeof pe <= n)
        std::memcpy(pe, h + at, sizeof pe);
    else if (at == 0 || at > LONG_MAX || std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 ||
             std::fread(pe, 1, sizeof pe, f) != sizeof pe)
        return {};
    return PeKind(pe);
}

} // namespace

BinaryKind ReadBinaryKind(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    unsigned char h[headerBytes] = {};
    const size_t n = std::fread(h, 1, sizeof h, f);
    BinaryKind k;
    if (n >= 20 && std::memcmp(h, "\x7f" "ELF", 4) == 0 && h[5] == 1)
        k = ElfKind(h);
    else if (n >= 64 && h[0] == 'M' && h[1] == 'Z')
        k = DosKind(f, h, n);
    std::fclose(f);
    return k;
}

BinaryKind NativeBinaryKind()
{
    BinaryKind k;
#ifdef _WIN32
    k.platform = BinaryPlatform::Windows;
#else
    k.platform = BinaryPlatform::Linux;
#endif
    k.machine = sizeof(void*) == 8 ? BinaryMachine::X86_64 : BinaryMachine::X86;
    k.role = BinaryRole::Library;
    return k;
}

std::string BitsText(BinaryMachine machine)
{
    switch (machine) {
    case BinaryMachine::X86: return "32-bit";
    case BinaryMachine::X86_64: return "64-bit";
    default: return "";
    }
}

std::string PlatformText(BinaryPlatform platform)
{
    switch (platform) {
    case BinaryPlatform::Linux: return "Linux";
    case BinaryPlatform::Windows: return "Windows";
    default: return "";
    }
}

std::string KindText(const BinaryKind& kind)
{
    if (!kind.IsBinary())
        return "not a binary";
    const std::string platform = PlatformText(kind.platform);
    if (kind.machine == BinaryMachine::Other)
        return platform + " binary for another processor";
    const bool windows = kind.platform == BinaryPlatform::Windows;
    const char* role = kind.role == BinaryRole::Program ? " program"
                     : windows ? " DLL" : " shared library";
    return BitsText(kind.machine) + " " + platform + role;
}

} // namespace talvo
