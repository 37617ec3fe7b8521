// Little-endian fields of the bytes of a file header, read only inside them. Every offset and
// width is checked in 64 bits, so a value from the file plus a length cannot wrap. A read outside
// gives 0 and clears ok(), which stays cleared: a parser reads its fields, then asks once.
#ifndef TALVO_LOADER_LITTLE_ENDIAN_H
#define TALVO_LOADER_LITTLE_ENDIAN_H

#include <cstddef>
#include <cstdint>

namespace talvo {

class LittleEndian {
public:
    LittleEndian(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    uint64_t size() const { return size_; }
    bool ok() const { return ok_; }

    // Whether bytes [at, at + bytes) lie inside.
    bool Holds(uint64_t at, uint64_t bytes) const { return at <= size_ && bytes <= size_ - at; }

    // The unsigned number in the `bytes` (1 to 8) bytes at `at`; 0, and ok() false, when any of
    // them lies outside.
    uint64_t Field(uint64_t at, unsigned bytes) const
    {
        if (bytes == 0 || bytes > 8 || !Holds(at, bytes)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = bytes; i-- > 0;)
            v = v << 8 | data_[at + i];
        return v;
    }
    uint32_t U16(uint64_t at) const { return static_cast<uint32_t>(Field(at, 2)); }
    uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(Field(at, 4)); }

private:
    const unsigned char* data_;
    uint64_t size_;
    mutable bool ok_ = true;
};

} // namespace talvo

#endif
