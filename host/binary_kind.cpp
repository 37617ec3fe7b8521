#include "binary_kind.h"

#include "little_endian.h"
#include "open_file.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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
constexpr size_t headerBytes = 512;
// No header table or dynamic section read here is larger (65535 program headers of 56 bytes).
constexpr uint64_t tableLimit = 1 << 22;

// Up to `n` bytes of the file from `offset`, fewer where it ends, none where it cannot be read.
std::vector<unsigned char> ReadBytes(std::FILE* f, uint64_t offset, uint64_t n)
{
    std::vector<unsigned char> bytes;
    if (offset > LONG_MAX || n > tableLimit ||
        std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
        return bytes;
    bytes.resize(static_cast<size_t>(n));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    return bytes;
}

// The ELF class's places: e_phoff, e_phentsize, e_phnum; a program header's p_offset and
// p_filesz; the width of an address and of a dynamic entry.
struct ElfPlaces {
    unsigned phoff, phentsize, phnum, offset, filesz, word, dynamicEntry;
};
constexpr ElfPlaces elf32 = {28, 42, 44, 4, 16, 4, 8};
constexpr ElfPlaces elf64 = {32, 54, 56, 8, 32, 8, 16};

// Whether the dynamic section at [offset, offset + size) sets DF_1_PIE.
bool MarkedPie(std::FILE* f, const ElfPlaces& e, uint64_t offset, uint64_t size)
{
    const std::vector<unsigned char> bytes = ReadBytes(f, offset, size);
    const LittleEndian d(bytes.data(), bytes.size());
    for (uint64_t at = 0; d.Holds(at, e.dynamicEntry); at += e.dynamicEntry) {
        const uint64_t tag = d.Field(at, e.word);
        if (tag == dtNull)
            break;
        if (tag == dtFlags1 && (d.Field(at + e.word, e.word) & df1Pie) != 0)
            return true;
    }
    return false;
}

// Whether an ET_DYN file is a program: a PT_INTERP header, or DF_1_PIE.
bool IsPositionIndependentProgram(std::FILE* f, const LittleEndian& h, const ElfPlaces& e)
{
    const uint64_t entry = h.U16(e.phentsize), count = h.U16(e.phnum);
    if (!h.ok() || entry < e.filesz + e.word)
        return false;
    const std::vector<unsigned char> table = ReadBytes(f, h.Field(e.phoff, e.word), entry * count);
    const LittleEndian t(table.data(), table.size());
    for (uint64_t i = 0; t.Holds(i * entry, entry); ++i) {
        const uint64_t type = t.U32(i * entry);
        if (type == ptInterp)
            return true;
        if (type == ptDynamic &&
            MarkedPie(f, e, t.Field(i * entry + e.offset, e.word), t.Field(i * entry + e.filesz, e.word)))
            return true;
    }
    return false;
}

BinaryKind ElfKind(std::FILE* f, const LittleEndian& h)
{
    BinaryKind k;
    k.platform = BinaryPlatform::Linux;
    const unsigned elfClass = static_cast<unsigned>(h.Field(4, 1)), machine = h.U16(18);
    if (elfClass == 1 && machine == elf386)
        k.machine = BinaryMachine::X86;
    else if (elfClass == 2 && machine == elfX86_64)
        k.machine = BinaryMachine::X86_64;
    const bool shared = h.U16(16) == elfShared &&
                        !IsPositionIndependentProgram(f, h, elfClass == 2 ? elf64 : elf32);
    k.role = shared ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

// `pe` holds the 24 bytes of the PE signature and COFF file header, or fewer.
BinaryKind PeKind(const LittleEndian& pe, const unsigned char* bytes)
{
    BinaryKind k;
    if (!pe.Holds(0, 24) || std::memcmp(bytes, "PE\0\0", 4) != 0)
        return k;
    k.platform = BinaryPlatform::Windows;
    const unsigned machine = pe.U16(4);
    k.machine = machine == peI386 ? BinaryMachine::X86
              : machine == peAmd64 ? BinaryMachine::X86_64 : BinaryMachine::Other;
    k.role = (pe.U16(22) & peDll) ? BinaryRole::Library : BinaryRole::Program;
    return k;
}

// The PE headers start where the DOS header's e_lfanew (offset 0x3c) says, often beyond the
// first block read.
BinaryKind DosKind(std::FILE* f, const LittleEndian& h)
{
    const uint64_t at = h.U32(0x3c);
    if (at == 0)
        return {};
    const std::vector<unsigned char> pe = ReadBytes(f, at, 24);
    return PeKind(LittleEndian(pe.data(), pe.size()), pe.data());
}

} // namespace

BinaryKind ReadBinaryKind(const std::string& path)
{
    std::FILE* f = OpenPath(path, "rb");
    if (!f)
        return {};
    unsigned char bytes[headerBytes] = {};
    const LittleEndian h(bytes, std::fread(bytes, 1, sizeof bytes, f));
    BinaryKind k;
    if (h.Holds(0, 20) && std::memcmp(bytes, "\x7f" "ELF", 4) == 0 && bytes[5] == 1)
        k = ElfKind(f, h);
    else if (h.Holds(0, 64) && bytes[0] == 'M' && bytes[1] == 'Z')
        k = DosKind(f, h);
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
