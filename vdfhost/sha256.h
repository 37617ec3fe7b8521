// SHA-256 of files, as SHA256SUMS lists them: the 64 lowercase hex digits of the digest.
#ifndef VDFHOST_SHA256_H
#define VDFHOST_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vdfhost {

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

// The hex digest of a file's contents; throws UsageError naming the file when it cannot be read.
std::string Sha256OfFile(const std::string& path);

} // namespace vdfhost

#endif
