// Where the fields the loader reads lie in an ELF file's header and program headers, in the
// 32-bit and the 64-bit layout (e_ident[EI_CLASS] 1 and 2). Offsets are from the start of the
// header or of one program header; a word is an address or offset (4 or 8 bytes).
#ifndef TALVO_LOADER_ELF_LAYOUT_H
#define TALVO_LOADER_ELF_LAYOUT_H

namespace talvo {

struct ElfLayout {
    unsigned word;                      // an address's width
    unsigned phoff, phentsize, phnum;   // e_phoff, e_phentsize, e_phnum
    unsigned shoff, shentsize, shnum;   // e_shoff, e_shentsize, e_shnum
    unsigned programHeader, sectionHeader; // the size of one entry of each table
    unsigned pOffset, pFilesz;          // a program header's p_offset and p_filesz (p_type at 0)
    unsigned dynamicEntry;              // one entry of the dynamic section (d_tag, d_val)
};
constexpr ElfLayout elf32Layout = {4, 28, 42, 44, 32, 46, 48, 32, 40, 4, 16, 8};
constexpr ElfLayout elf64Layout = {8, 32, 54, 56, 40, 58, 60, 56, 64, 8, 32, 16};

// The layout of an ELF file of class `elfClass`: 2 is 64-bit, anything else is read as 32-bit.
constexpr const ElfLayout& ElfLayoutOf(unsigned elfClass)
{
    return elfClass == 2 ? elf64Layout : elf32Layout;
}

} // namespace talvo

#endif
