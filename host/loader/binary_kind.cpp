#include "binary_kind.h"

#include "elf_layout.h"
#include "little_endian.h"

#include <cstdint>
#include <cstring>

namespace talvo {

namespace {

// ELF: e_ident[EI_CLASS] 1 or 2, e_ident[EI_DATA] 1 (little-endian); e_type ET_DYN 3;
// e_machine EM_386 3, EM_X86_64 62. A position-independent program is ET_DYN too: it names
// the program interpreter that starts it (PT_INTERP) and recent linkers mark it DF_1_PIE in
// DT_FLAGS_1. A library has neither.
constexpr unsigned elfShared = 3, elf386 = 3, elfX86_64 = 62;
constexpr uint64_t ptDynamic = 2, ptInterp = 3, dtNull = 0, dtFlags1 = 0x6ffffffb;
constexpr uint64_t df1Pie = 0x08000000;
// PE: machine IMAGE_FILE_MACHINE_I386 0x14c, _AMD64 0x8664; characteristic IMAGE_FILE_DLL.
constexpr unsigned peI386 = 0x14c, peAmd64 = 0x8664, peDll = 0x2000;

// Whether the dynamic section at [offset, offset + size), as far as the file holds it, sets
// DF_1_PIE.
bool MarkedPie(const LittleEndian& f, const ElfLayout& e, uint64_t offset, uint64_t size)
{
    for (uint64_t at = 0; at < size && e.dynamicEntry <= size - at &&
                          f.Holds(offset, at + e.dynamicEntry);
         at += e.dynamicEntry) {
        const uint64_t tag = f.Field(offset + at, e.word);
        if (tag == dtNull)
            break;
        if (tag == dtFlags1 && (f.Field(offset + at + e.word, e.word) & df1Pie) != 0)
            return true;
    }
    return false;
}

// Whether an ET_DYN file is a program: a PT_INTERP header, or DF_1_PIE. The program headers are
// read as far as the file holds them.
bool IsPositionIndependentProgram(const LittleEndian& f, const ElfLayout& e)
{
    const uint64_t entry = f.U16(e.phentsize), count = f.U16(e.phnum);
    const uint64_t table = f.Field(e.phoff, e.word);
    if (!f.ok() || entry < e.pFilesz + e.word)
        return false;
    for (uint64_t i = 0; i < count && f.Holds(table, (i + 1) * entry); ++i) {
        const uint64_t at = table + i * entry;
        const uint64_t type = f.U32(at);
        if (type == ptInterp)
            return true;
        if (type == ptDynamic &&
            MarkedPie(f, e, f.Field(at + e.pOffset, e.word), f.Field(at + e.pFilesz, e.word)))
            return true;
    }
    return false;
}

BinaryKind ElfKind(const LittleEndian& f)
{
    BinaryKind k;
    k.platform = BinaryPlatform::Linux;
    const unsigned elfClass = static_cast<unsigned>(f.Field(4, 1)), machine = f.U16(18);
    if (elfClass == 1 && machine == elf386)
        k.machine = BinaryMachine::X86;
    else if (elfClass == 2 && machine == elfX86_64)
        k.machine = BinaryMachine::X86_64;
    const bool shared = f.U16(16) == elfShared &&
                        !IsPositionIndependentProgram(f, ElfLayoutOf(elfClass));
    k.role = shared ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

// The PE signature and COFF file header start where the DOS header's e_lfanew (offset 0x3c)
// says.
BinaryKind PeKind(const LittleEndian& f, const unsigned char* data)
{
    BinaryKind k;
    const uint64_t at = f.U32(0x3c);
    if (at == 0 || !f.Holds(at, 24) || std::memcmp(data + at, "PE\0\0", 4) != 0)
        return k;
    k.platform = BinaryPlatform::Windows;
    const unsigned machine = f.U16(at + 4);
    k.machine = machine == peI386 ? BinaryMachine::X86
              : machine == peAmd64 ? BinaryMachine::X86_64 : BinaryMachine::Other;
    k.role = (f.U16(at + 22) & peDll) ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

} // namespace

BinaryKind ReadBinaryKind(const unsigned char* data, size_t size)
{
    const LittleEndian f(data, size);
    if (f.Holds(0, 20) && std::memcmp(data, "\x7f" "ELF", 4) == 0 && data[5] == 1)
        return ElfKind(f);
    if (f.Holds(0, 64) && data[0] == 'M' && data[1] == 'Z')
        return PeKind(f, data);
    return {};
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
