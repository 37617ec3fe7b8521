#include "plugin_file.h"

#include "elf_layout.h"
#include "little_endian.h"
#include "open_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#  include <io.h>
#else
#  include <fcntl.h>
#  include <unistd.h>
#endif

namespace talvo {

namespace {

std::string Outside(const std::string& what, uint64_t offset, uint64_t length, uint64_t size)
{
    const std::string end = offset > UINT64_MAX - length ? "beyond 2^64"
                                                         : std::to_string(offset + length);
    return what + " needs bytes " + std::to_string(offset) + " to " + end + " of " +
           std::to_string(size);
}

constexpr uint32_t loadSegment = 1; // PT_LOAD

// `f` holds at least the 64 bytes of the ELF header.
std::string ElfFault(const LittleEndian& f)
{
    const ElfLayout& l = ElfLayoutOf(static_cast<unsigned>(f.Field(4, 1)));
    const uint64_t size = f.size();
    const uint64_t phoff = f.Field(l.phoff, l.word), phnum = f.U16(l.phnum);
    const uint64_t shoff = f.Field(l.shoff, l.word), shnum = f.U16(l.shnum);
    const uint64_t phentsize = f.U16(l.phentsize), shentsize = f.U16(l.shentsize);
    if (phnum == 0)
        return "no program headers";
    if (phentsize != l.programHeader)
        return "program headers of " + std::to_string(phentsize) + " bytes";
    if (!f.Holds(phoff, phnum * l.programHeader))
        return Outside("the program header table", phoff, phnum * l.programHeader, size);
    int loads = 0;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * l.programHeader; // inside: the table is
        if (f.U32(at) != loadSegment)
            continue;
        ++loads;
        const uint64_t offset = f.Field(at + l.pOffset, l.word);
        const uint64_t filesz = f.Field(at + l.pFilesz, l.word);
        if (!f.Holds(offset, filesz))
            return Outside("segment " + std::to_string(i), offset, filesz, size);
    }
    if (loads == 0)
        return "no loadable segment";
    if (shnum != 0 && shentsize != l.sectionHeader)
        return "section headers of " + std::to_string(shentsize) + " bytes";
    if (!f.Holds(shoff, shnum * l.sectionHeader))
        return Outside("the section header table", shoff, shnum * l.sectionHeader, size);
    return "";
}

// PE: the COFF header after the signature at e_lfanew, the optional header's SizeOfHeaders,
// the section table with each section's raw data, and the COFF symbol and string tables that
// some linkers append (not mapped, but a file cut inside them is cut all the same).
std::string PeFault(const LittleEndian& f, uint64_t at)
{
    constexpr uint64_t coff = 24, optionalRead = 64, section = 40;
    const uint64_t size = f.size();
    if (!f.Holds(at, coff))
        return Outside("the PE header", at, coff, size);
    const uint64_t sections = f.U16(at + 6), optional = f.U16(at + 20);
    if (optional < optionalRead)
        return "an optional header of " + std::to_string(optional) + " bytes";
    if (!f.Holds(at + coff, optional))
        return Outside("the optional header", at + coff, optional, size);
    const uint64_t headers = f.U32(at + coff + 60); // SizeOfHeaders
    if (!f.Holds(0, headers))
        return Outside("the headers", 0, headers, size);
    const uint64_t table = at + coff + optional;
    if (!f.Holds(table, sections * section))
        return Outside("the section table", table, sections * section, size);
    for (uint64_t i = 0; i < sections; ++i) {
        const uint64_t s = table + i * section; // inside: the table is
        const uint64_t rawSize = f.U32(s + 16), rawAt = f.U32(s + 20);
        if (rawSize != 0 && !f.Holds(rawAt, rawSize))
            return Outside("section " + std::to_string(i), rawAt, rawSize, size);
    }
    const uint64_t symbols = f.U32(at + 12), symbolBytes = uint64_t{f.U32(at + 16)} * 18;
    if (symbols == 0)
        return "";
    // After the symbols, the string table's length, itself included.
    if (!f.Holds(symbols, symbolBytes + 4))
        return Outside("the symbol table", symbols, symbolBytes + 4, size);
    const uint64_t strings = f.U32(symbols + symbolBytes);
    if (!f.Holds(symbols + symbolBytes, strings))
        return Outside("the string table", symbols + symbolBytes, strings, size);
    return "";
}

} // namespace

std::string LayoutFault(const unsigned char* data, size_t size)
{
    const LittleEndian f(data, size);
    const bool whole = size >= 64; // the ELF header, or the DOS header up to e_lfanew
    if (size >= 6 && std::memcmp(data, "\x7f" "ELF", 4) == 0 && data[5] == 1 &&
        (data[4] == 1 || data[4] == 2))
        return whole ? ElfFault(f) : "the ELF header is cut short";
    if (whole && data[0] == 'M' && data[1] == 'Z')
        return PeFault(f, f.U32(0x3c));
    return "";
}

namespace {

bool Refuse(LoadFault& fault, LoadFault::Kind kind, const std::string& detail = "")
{
    fault.kind = kind;
    fault.detail = detail;
    return false;
}

bool CannotRead(LoadFault& fault) { return Refuse(fault, LoadFault::Kind::Unreadable, std::strerror(errno)); }

// Whether bytes read so far, at least the first block, start as an ELF or a PE file. The kind of
// a file that does not is told by its first bytes alone, so the rest is not read: a large table
// given by mistake is not read whole.
bool MayBeBinary(const std::vector<unsigned char>& bytes)
{
    return (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7f" "ELF", 4) == 0) ||
           (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z');
}

} // namespace

#ifdef _WIN32
bool ReadPluginFile(const std::string& path, std::vector<unsigned char>& bytes, LoadFault& fault)
{
    struct _stat64 st = {};
    if (_wstat64(Widened(path).c_str(), &st) != 0)
        return CannotRead(fault);
    if ((st.st_mode & _S_IFMT) == _S_IFDIR)
        return Refuse(fault, LoadFault::Kind::Directory);
    if ((st.st_mode & _S_IFMT) != _S_IFREG)
        return Refuse(fault, LoadFault::Kind::NotRegular);
    std::FILE* f = OpenPath(path, "rb");
    if (!f)
        return CannotRead(fault);
    bytes.clear();
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (!MayBeBinary(bytes))
            break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? CannotRead(fault) : true;
}
#else
bool ReadPluginFile(const std::string& path, std::vector<unsigned char>& bytes, LoadFault& fault)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return CannotRead(fault);
    if (S_ISDIR(st.st_mode))
        return Refuse(fault, LoadFault::Kind::Directory);
    if (!S_ISREG(st.st_mode))
        return Refuse(fault, LoadFault::Kind::NotRegular);
    // Non-blocking: should the name have become a FIFO since, the open returns at once and
    // fstat tells.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CannotRead(fault);
    bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!read)
        Refuse(fault, LoadFault::Kind::NotRegular);
    bytes.clear();
    unsigned char buffer[1 << 16];
    for (ssize_t got; read && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
            if (!MayBeBinary(bytes))
                break;
        } else if (errno != EINTR)
            read = CannotRead(fault);
    }
    close(fd);
    return read;
}
#endif

} // namespace talvo
