#include "plugin_file.h"

#include "little_endian.h"
#include "open_file.h"
#include "quoted.h"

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

// Little-endian fields of a buffer the caller has filled: `p` holds at least `bytes` bytes
// (every call below reads inside the header or table entry it has just read).
template <size_t N>
uint64_t Le(const unsigned char (&p)[N], size_t at, unsigned bytes)
{
    return LittleEndian(p, N).Field(at, bytes);
}

// Whether bytes [offset, offset + length) lie in a file of `size` bytes, without overflow.
bool Inside(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

std::string Outside(const std::string& what, uint64_t offset, uint64_t length, uint64_t size)
{
    const std::string end = offset > UINT64_MAX - length ? "beyond 2^64"
                                                         : std::to_string(offset + length);
    return what + " needs bytes " + std::to_string(offset) + " to " + end + " of " +
           std::to_string(size);
}

// ELF: e_phoff, e_phentsize, e_phnum and a program header's p_type, p_offset and p_filesz lie
// at different places in the 32-bit and the 64-bit layout.
struct ElfLayout {
    size_t phoff, phentsizeAt, phnumAt, shoff, shentsizeAt, shnumAt, word;
    uint64_t phentsize, shentsize;
    size_t offsetAt, fileszAt;
};
constexpr ElfLayout elf32 = {28, 42, 44, 32, 46, 48, 4, 32, 40, 4, 16};
constexpr ElfLayout elf64 = {32, 54, 56, 40, 58, 60, 8, 56, 64, 8, 32};
constexpr uint32_t loadSegment = 1; // PT_LOAD

std::string ElfFault(uint64_t size, const ReadAt& read, const unsigned char (&h)[64])
{
    const ElfLayout& l = h[4] == 2 ? elf64 : elf32;
    const uint64_t phoff = Le(h, l.phoff, l.word), phnum = Le(h, l.phnumAt, 2);
    const uint64_t shoff = Le(h, l.shoff, l.word), shnum = Le(h, l.shnumAt, 2);
    if (phnum == 0)
        return "no program headers";
    if (Le(h, l.phentsizeAt, 2) != l.phentsize)
        return "program headers of " + std::to_string(Le(h, l.phentsizeAt, 2)) + " bytes";
    if (!Inside(phoff, phnum * l.phentsize, size))
        return Outside("the program header table", phoff, phnum * l.phentsize, size);
    int loads = 0;
    for (uint64_t i = 0; i < phnum; ++i) {
        unsigned char p[56];
        if (!read(phoff + i * l.phentsize, p, l.phentsize))
            return "program header " + std::to_string(i) + " cannot be read";
        if (Le(p, 0, 4) != loadSegment)
            continue;
        ++loads;
        const uint64_t offset = Le(p, l.offsetAt, l.word), filesz = Le(p, l.fileszAt, l.word);
        if (!Inside(offset, filesz, size))
            return Outside("segment " + std::to_string(i), offset, filesz, size);
    }
    if (loads == 0)
        return "no loadable segment";
    if (shnum != 0 && Le(h, l.shentsizeAt, 2) != l.shentsize)
        return "section headers of " + std::to_string(Le(h, l.shentsizeAt, 2)) + " bytes";
    if (!Inside(shoff, shnum * l.shentsize, size))
        return Outside("the section header table", shoff, shnum * l.shentsize, size);
    return "";
}

// PE: the COFF header after the signature at e_lfanew, the optional header's SizeOfHeaders,
// the section table with each section's raw data, and the COFF symbol and string tables that
// some linkers append (not mapped, but a file cut inside them is cut all the same).
std::string PeFault(uint64_t size, const ReadAt& read, uint64_t at)
{
    unsigned char coff[24];
    if (!Inside(at, sizeof coff, size) || !read(at, coff, sizeof coff))
        return Outside("the PE header", at, sizeof coff, size);
    const uint64_t sections = Le(coff, 6, 2), optional = Le(coff, 20, 2);
    unsigned char opt[64];
    if (optional < sizeof opt)
        return "an optional header of " + std::to_string(optional) + " bytes";
    if (!Inside(at + sizeof coff, optional, size) || !read(at + sizeof coff, opt, sizeof opt))
        return Outside("the optional header", at + sizeof coff, optional, size);
    const uint64_t headers = Le(opt, 60, 4); // SizeOfHeaders
    if (!Inside(0, headers, size))
        return Outside("the headers", 0, headers, size);
    const uint64_t table = at + sizeof coff + optional;
    if (!Inside(table, sections * 40, size))
        return Outside("the section table", table, sections * 40, size);
    for (uint64_t i = 0; i < sections; ++i) {
        unsigned char s[40];
        if (!read(table + i * 40, s, sizeof s))
            return "section " + std::to_string(i) + " cannot be read";
        const uint64_t rawSize = Le(s, 16, 4), rawAt = Le(s, 20, 4);
        if (rawSize != 0 && !Inside(rawAt, rawSize, size))
            return Outside("section " + std::to_string(i), rawAt, rawSize, size);
    }
    const uint64_t symbols = Le(coff, 12, 4), symbolBytes = Le(coff, 16, 4) * 18;
    if (symbols == 0)
        return "";
    unsigned char stringBytes[4]; // the string table's length, itself included
    if (!Inside(symbols, symbolBytes + 4, size) ||
        !read(symbols + symbolBytes, stringBytes, sizeof stringBytes))
        return Outside("the symbol table", symbols, symbolBytes + 4, size);
    if (!Inside(symbols + symbolBytes, Le(stringBytes, 0, 4), size))
        return Outside("the string table", symbols + symbolBytes, Le(stringBytes, 0, 4), size);
    return "";
}

} // namespace

std::string LayoutFault(uint64_t size, const ReadAt& read)
{
    unsigned char h[64] = {};
    const size_t n = size < sizeof h ? static_cast<size_t>(size) : sizeof h;
    if (!read(0, h, n))
        return "the header cannot be read";
    if (n >= 4 && std::memcmp(h, "\x7f" "ELF", 4) == 0 && h[5] == 1 && (h[4] == 1 || h[4] == 2))
        return n == sizeof h ? ElfFault(size, read, h) : "the ELF header is cut short";
    if (n == sizeof h && h[0] == 'M' && h[1] == 'Z')
        return PeFault(size, read, Le(h, 0x3c, 4));
    return "";
}

namespace {

// A file opened for reading its headers, after a check that it is a regular file; `fault` says
// why not otherwise.
struct OpenFile {
    std::string fault;
    uint64_t size = 0;
#ifdef _WIN32
    std::FILE* f = nullptr;
#else
    int fd = -1;
#endif
    explicit OpenFile(const std::string& path);
    ~OpenFile();
    bool ReadAt(uint64_t offset, unsigned char* out, size_t n) const;
};

#ifdef _WIN32
OpenFile::OpenFile(const std::string& path)
{
    struct _stat64 st = {};
    if (_wstat64(Widened(path).c_str(), &st) != 0)
        fault = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    else if ((st.st_mode & _S_IFMT) == _S_IFDIR)
        fault = Quoted(path) + " is a directory, not a plug-in file";
    else if ((st.st_mode & _S_IFMT) != _S_IFREG)
        fault = Quoted(path) + " is not a regular file";
    else if (!(f = OpenPath(path, "rb")))
        fault = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    size = static_cast<uint64_t>(st.st_size);
}

OpenFile::~OpenFile()
{
    if (f)
        std::fclose(f);
}

bool OpenFile::ReadAt(uint64_t offset, unsigned char* out, size_t n) const
{
    return offset <= static_cast<uint64_t>(INT64_MAX) &&
           _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, n, f) == n;
}
#else
OpenFile::OpenFile(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        fault = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        fault = Quoted(path) + " is a directory, not a plug-in file";
        return;
    }
    // Non-blocking: should the name have become a FIFO since, the open returns at once and
    // fstat tells.
    if (!S_ISREG(st.st_mode) || (fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
        fault = S_ISREG(st.st_mode) ? "cannot read " + Quoted(path) + ": " + std::strerror(errno)
                                    : Quoted(path) + " is not a regular file";
    else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        fault = Quoted(path) + " is not a regular file";
    size = static_cast<uint64_t>(st.st_size);
}

OpenFile::~OpenFile()
{
    if (fd >= 0)
        close(fd);
}

bool OpenFile::ReadAt(uint64_t offset, unsigned char* out, size_t n) const
{
    size_t got = 0;
    while (got < n && offset + got <= static_cast<uint64_t>(INT64_MAX)) {
        const ssize_t r = pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return got == n;
}
#endif

} // namespace

std::string FileTypeFault(const std::string& path)
{
    return OpenFile(path).fault;
}

std::string DamageFault(const std::string& path)
{
    const OpenFile file(path);
    if (!file.fault.empty())
        return file.fault;
    const std::string fault = LayoutFault(file.size, [&](uint64_t offset, unsigned char* out,
                                                         size_t n) {
        return file.ReadAt(offset, out, n);
    });
    return fault.empty() ? "" : Quoted(path) + " is truncated or damaged: " + fault;
}

} // namespace talvo
