// SHA-256 as the Secure Hash Standard (FIPS 180-4, section 6.2) defines it.
#include "sha256.h"

#include "numbers.h"
#include "open_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#ifndef _WIN32
#  include <fcntl.h>
#  include <unistd.h>
#endif

namespace talvo {
namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<uint32_t, 8> initialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie from 1 to 31, since a shift by 32 is undefined for a 32-bit value; the callers here
// use 2 to 25.
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

} // namespace

Sha256::Sha256() : state_(initialState) {}

void Sha256::Block(const unsigned char* block)
{
    uint32_t w[64];
    // Words are read high byte first whatever the host's byte order: bytes 61 62 63 80 (hex) give
    // 0x61626380. The casts come before the shifts because a byte of 0x80 or more, promoted to
    // int, would run into the sign bit.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 |
               uint32_t(block[4 * t + 2]) << 8 | uint32_t(block[4 * t + 3]);
    // Each further word mixes those 2, 7, 15 and 16 places back, so w[16] comes from w[14], w[9],
    // w[1] and w[0]. The sums wrap modulo 2^32, as the algorithm requires.
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int t = 0; t < 64; ++t) {
        const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                            roundConstants[t] + w[t];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order from h down to a lets each variable take its neighbour's old value; t1 and t2
        // are computed beforehand because they need the values from before the shift.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const uint32_t worked[8] = {a, b, c, d, e, f, g, h};
    // Added to the old state, not put in its place: this chains each block to the ones before it.
    for (int i = 0; i < 8; ++i)
        state_[i] += worked[i];
}

void Sha256::Update(const unsigned char* data, size_t size)
{
    length_ += size;
    while (size > 0) {
        // Whole blocks are hashed straight from the caller's memory, but only with nothing
        // pending, or bytes would be taken out of order. Two calls of 100 bytes: the first hashes
        // 64 and keeps 36; the second adds 28 to finish that block, hashes 64 directly and keeps
        // 8.
        if (pendingSize_ == 0 && size >= 64) {
            Block(data);
            data += 64;
            size -= 64;
            continue;
        }
        const size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        // A full buffer is hashed at once, so pendingSize_ is 0 to 63 between calls and the next
        // pass has room to take at least one byte.
        if (pendingSize_ == pending_.size()) {
            Block(pending_.data());
            pendingSize_ = 0;
        }
    }
}

std::array<uint8_t, 32> Sha256::Digest()
{
    // Padding: one 1 bit, zeros up to 56 bytes into a block, the message length in bits.
    const uint64_t bits = length_ * 8;
    const unsigned char one = 0x80, zero = 0;
    Update(&one, 1);
    // The padding goes through Update, which also raises length_; that is why the bit count was
    // taken first. A 3-byte message gets 52 zeros here. One of 60 bytes has no room left for the
    // length, so the zeros finish its block and fill 56 bytes of another.
    while (pendingSize_ != 56)
        Update(&zero, 1);
    unsigned char tail[8];
    // The length is stored high byte first: 3 bytes are 24 bits, so the tail ends in 0x18.
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    // These eight bytes bring the block from 56 to 64, which makes Update hash it; only then is
    // state_ final.
    Update(tail, 8);
    std::array<uint8_t, 32> digest;
    // Four bytes from each word, high byte first: byte 5 is state_[1] shifted right by 16.
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

namespace {

std::string Hex(const std::array<uint8_t, 32>& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest) {
        // High half first, and a zero half still gives a digit, so 32 bytes always make 64
        // characters.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

FileDigest Fault(FileDigest::State state, const std::string& reason)
{
    FileDigest d;
    d.state = state;
    d.reason = reason;
    return d;
}

FileDigest CannotRead(const std::string& path, int error)
{
    // ENOTDIR means that a folder part of the path is not a folder, so the file cannot exist
    // either.
    const bool missing = error == ENOENT || error == ENOTDIR;
    return Fault(missing ? FileDigest::Missing : FileDigest::Unreadable,
                 "cannot read " + Quoted(path) + ": " + std::strerror(error));
}

#ifdef _WIN32
FileDigest NotRegular(const std::string& path, unsigned mode)
{
    const bool directory = (mode & _S_IFMT) == _S_IFDIR;
    return Fault(FileDigest::NotRegular,
                 Quoted(path) + " is " + (directory ? "a directory" : "a device") + ", not a file");
}

FileDigest HashOfFile(const std::string& path)
{
    struct _stat64 st = {};
    if (_wstat64(talvo::Widened(path).c_str(), &st) != 0)
        return CannotRead(path, errno);
    if ((st.st_mode & _S_IFMT) != _S_IFREG)
        return NotRegular(path, st.st_mode);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(talvo::OpenPath(path, "rb"), std::fclose);
    if (!f)
        return CannotRead(path, errno);
    Sha256 hash;
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        hash.Update(buffer, got);
    // fread returns 0 both at the end and on an error; without this test the digest of a partly
    // read file would pass as the whole file's.
    if (std::ferror(f.get()))
        return Fault(FileDigest::Unreadable, "cannot read " + Quoted(path) + ": " + std::strerror(errno));
    FileDigest d;
    d.digest = Hex(hash.Digest());
    return d;
}
#else
FileDigest NotRegular(const std::string& path, mode_t mode)
{
    const char* what = S_ISDIR(mode) ? "a directory" : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket" : "a device";
    return Fault(FileDigest::NotRegular, Quoted(path) + " is " + what + ", not a file");
}

FileDigest HashOfFile(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return CannotRead(path, errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular(path, st.st_mode);
    // Should the name have become a FIFO since, the non-blocking open returns at once and
    // fstat tells.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CannotRead(path, errno);
    FileDigest d;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        d = NotRegular(path, st.st_mode);
    Sha256 hash;
    unsigned char buffer[1 << 16];
    ssize_t got = 0;
    // Skipped when d already holds a fault, and ended by one set inside, so each path reaches the
    // close below. A read interrupted by a signal (EINTR) is tried again; 0 is the end of the
    // file.
    while (d.state == FileDigest::Read && (got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0)
            hash.Update(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            d = Fault(FileDigest::Unreadable, "cannot read " + Quoted(path) + ": " + std::strerror(errno));
    }
    close(fd);
    if (d.state == FileDigest::Read)
        d.digest = Hex(hash.Digest());
    return d;
}
#endif

} // namespace

FileDigest DigestOfFile(const std::string& path) { return HashOfFile(path); }

std::string Sha256Hex(const unsigned char* data, size_t size)
{
    Sha256 hash;
    hash.Update(data, size);
    return Hex(hash.Digest());
}

} // namespace talvo
