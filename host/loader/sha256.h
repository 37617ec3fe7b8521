// SHA-256 of files, as SHA256SUMS lists them: the 64 lowercase hex digits of the digest.
#ifndef TALVO_SHA256_H
#define TALVO_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

// The hash of a message given in pieces of any size; Digest() ends it.
class Sha256 {
public:
    Sha256();
    void Update(const unsigned char* data, size_t size);
    std::array<uint8_t, 32> Digest(); // once, after the last Update

private:
    void Block(const unsigned char* block); // one 64-byte block into state_

    std::array<uint32_t, 8> state_;
    std::array<unsigned char, 64> pending_{}; // the bytes of an unfinished block
    size_t pendingSize_ = 0;
    uint64_t length_ = 0; // bytes so far
};

// What became of hashing one file: its hex digest, or why there is none. Nothing is opened
// before the name is seen to be a regular file, and the open does not block, so a FIFO or a
// device listed by mistake is reported, not waited on.
struct FileDigest {
    enum State { Read, Missing, NotRegular, Unreadable } state = Read;
    std::string digest; // 64 lowercase hex digits, when Read
    std::string reason; // one phrase naming the file, otherwise
};
FileDigest DigestOfFile(const std::string& path);

// The hex digest of the `size` bytes at `data`.
std::string Sha256Hex(const unsigned char* data, size_t size);

} // namespace talvo

#endif
