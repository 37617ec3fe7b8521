// Reads a PE file's version resource: the PE header's resource table, the RT_VERSION entry, and
// the VS_VERSIONINFO tree of blocks under it. Every offset the file gives is checked against the
// file's size (in 64-bit arithmetic) before it is read; a damaged file reads as one without a
// resource.
#include "version_resource.h"

#include "little_endian.h"

#include <algorithm>
#include <cstring>

namespace talvo {
namespace {

constexpr uint32_t rtVersion = 16;               // RT_VERSION, the resource type
constexpr uint32_t fixedSignature = 0xFEEF04BD;  // VS_FIXEDFILEINFO's dwSignature
constexpr uint32_t subdirectoryBit = 0x80000000; // in a resource directory entry's offset
constexpr uint16_t textType = 1;                 // a block whose value is UTF-16 text

struct Damaged {}; // an offset or length outside the file or its block

// The file's fields, each read inside it or not at all.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : le_(bytes.data(), bytes.size()) {}
    uint64_t size() const { return le_.size(); }
    uint32_t U16(uint64_t at) const { return Checked(le_.U16(at)); }
    uint32_t U32(uint64_t at) const { return Checked(le_.U32(at)); }

private:
    uint32_t Checked(uint32_t v) const
    {
        if (!le_.ok())
            throw Damaged{};
        return v;
    }
    talvo::LittleEndian le_;
};

// UTF-8 of UTF-16 text; control characters become '?' so that a file cannot steer the terminal,
// unpaired surrogates U+FFFD.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            out += '?';
        else if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)),
                    char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

// The file offset of a relative virtual address, through the section that holds it.
uint64_t FileOffset(const Reader& r, uint64_t sections, uint32_t count, uint64_t rva)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t s = sections + 40 * uint64_t(i);
        const uint64_t virtualSize = r.U32(s + 8), address = r.U32(s + 12);
        const uint64_t rawSize = r.U32(s + 16), raw = r.U32(s + 20);
        if (rva >= address && rva < address + std::max(virtualSize, rawSize)) {
            if (rva - address >= rawSize)
                throw Damaged{};
            return raw + (rva - address);
        }
    }
    throw Damaged{};
}

// The entry of a resource directory with the given numeric id, or its first entry: the offset
// it points to, from the start of the resource table, which must be a directory or not.
uint64_t DirectoryEntry(const Reader& r, uint64_t table, uint64_t dir, const uint32_t* id,
                        bool subdirectory)
{
    const uint32_t entries = r.U16(dir + 12) + r.U16(dir + 14);
    for (uint32_t k = 0; k < entries; ++k) {
        const uint64_t e = dir + 16 + 8 * uint64_t(k);
        const uint32_t name = r.U32(e), offset = r.U32(e + 4);
        if (id && name != *id)
            continue;
        if (((offset & subdirectoryBit) != 0) != subdirectory)
            throw Damaged{};
        return table + (offset & ~subdirectoryBit);
    }
    throw Damaged{};
}

// The file offset and size of the version resource's data, or throws Damaged.
std::pair<uint64_t, uint64_t> VersionData(const Reader& r)
{
    if (r.U16(0) != 0x5A4D) // "MZ"
        throw Damaged{};
    const uint64_t pe = r.U32(0x3C);
    if (r.U32(pe) != 0x00004550) // "PE\0\0"
        throw Damaged{};
    const uint32_t sectionCount = r.U16(pe + 6);
    const uint64_t optional = pe + 24, sections = optional + r.U16(pe + 20);
    const uint32_t magic = r.U16(optional);
    if (magic != 0x10B && magic != 0x20B) // PE32, PE32+
        throw Damaged{};
    const uint64_t countAt = optional + (magic == 0x10B ? 92 : 108);
    if (r.U32(countAt) < 3) // no resource table among the data directories
        throw Damaged{};
    const uint32_t tableRva = r.U32(countAt + 4 + 2 * 8);
    if (tableRva == 0)
        throw Damaged{};
    const uint64_t table = FileOffset(r, sections, sectionCount, tableRva);
    const uint64_t byType = DirectoryEntry(r, table, table, &rtVersion, true);
    const uint64_t byName = DirectoryEntry(r, table, byType, nullptr, true);
    const uint64_t data = DirectoryEntry(r, table, byName, nullptr, false);
    const uint64_t at = FileOffset(r, sections, sectionCount, r.U32(data));
    const uint64_t size = r.U32(data + 4);
    if (at + size > r.size())
        throw Damaged{};
    return {at, size};
}

uint64_t Align4(uint64_t at) { return (at + 3) & ~uint64_t(3); }

// One block of the VS_VERSIONINFO tree: wLength, wValueLength, wType, a NUL-terminated UTF-16
// key, its value and its children, each start aligned to 4 bytes.
struct Block {
    uint64_t end = 0, value = 0, children = 0;
    uint32_t valueLength = 0, type = 0;
    std::u16string key;
};

Block ReadBlock(const Reader& r, uint64_t at, uint64_t limit)
{
    Block b;
    const uint32_t length = r.U16(at);
    if (length < 6 || at + length > limit)
        throw Damaged{};
    b.end = at + length;
    b.valueLength = r.U16(at + 2);
    b.type = r.U16(at + 4);
    uint64_t p = at + 6;
    for (uint32_t c; p + 2 <= b.end && (c = r.U16(p)) != 0; p += 2)
        b.key += char16_t(c);
    if (p + 2 > b.end)
        throw Damaged{};
    b.value = Align4(p + 2);
    const uint64_t valueBytes = b.type == textType ? 2 * uint64_t(b.valueLength) : b.valueLength;
    b.children = std::min(Align4(b.value + valueBytes), b.end);
    return b;
}

// The text value of a String block: at most wValueLength characters, up to the first NUL.
std::u16string TextOf(const Reader& r, const Block& b)
{
    std::u16string text;
    for (uint64_t p = b.value, n = 0; n < b.valueLength && p + 2 <= b.end; p += 2, ++n) {
        const uint32_t c = r.U16(p);
        if (c == 0)
            break;
        text += char16_t(c);
    }
    return text;
}

void ReadStrings(const Reader& r, const Block& fileInfo, VersionResource& v)
{
    if (fileInfo.children >= fileInfo.end)
        return;
    const Block table = ReadBlock(r, fileInfo.children, fileInfo.end); // the first language
    for (uint64_t s = table.children; s < table.end;) {
        const Block string = ReadBlock(r, s, table.end);
        v.strings.emplace_back(Utf8(string.key), Utf8(TextOf(r, string)));
        s = Align4(string.end);
    }
}

} // namespace

VersionResource ParseVersionResource(const std::vector<unsigned char>& bytes)
{
    const Reader r(bytes);
    VersionResource v;
    try {
        v.isPe = r.U16(0) == 0x5A4D && r.U32(r.U32(0x3C)) == 0x00004550;
    } catch (const Damaged&) {
        return v;
    }
    try {
        const auto [at, size] = VersionData(r);
        const Block root = ReadBlock(r, at, at + size);
        if (root.key != u"VS_VERSION_INFO" || root.valueLength < 52 ||
            r.U32(root.value) != fixedSignature)
            throw Damaged{};
        const uint32_t ms = r.U32(root.value + 8), ls = r.U32(root.value + 12);
        v.fileVersion = {uint16_t(ms >> 16), uint16_t(ms), uint16_t(ls >> 16), uint16_t(ls)};
        for (uint64_t c = root.children; c < root.end;) {
            const Block child = ReadBlock(r, c, root.end);
            if (child.key == u"StringFileInfo")
                ReadStrings(r, child, v);
            c = Align4(child.end);
        }
        v.found = true;
    } catch (const Damaged&) {
        v.found = false;
        v.strings.clear();
    }
    return v;
}

} // namespace talvo
