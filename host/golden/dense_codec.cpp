#include "dense_codec.h"

#include "bits.h"
#include "numbers.h"
#include "refusal.h"

#include <cmath>

namespace talvo {

double Predict(const double* before, size_t count)
{
    // Along a dense curve the fourth differences are small: the cubic extrapolation
    // 4 r1 - 6 r2 + 4 r3 - r4 leaves few bits. Where the block has fewer than four results
    // before, or one of them is not finite, the last one; no arithmetic ever sees a NaN.
    if (count == 0)
        return 0.0;
    const double r1 = before[count - 1];
    if (count < 4)
        return r1;
    const double r2 = before[count - 2], r3 = before[count - 3], r4 = before[count - 4];
    if (!std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(r3) || !std::isfinite(r4))
        return r1;
    const double p = (((4.0 * r1) - (6.0 * r2)) + (4.0 * r3)) - r4;
    return std::isfinite(p) ? p : r1;
}

namespace {

// A result against its prediction: the difference of their bit patterns, zigzagged so that
// small differences of either sign have few significant bits.
uint64_t Residual(double r, double p)
{
    const uint64_t d = talvo::BitsOf(r) - talvo::BitsOf(p);
    return (d << 1) ^ (0 - (d >> 63));
}

double FromResidual(uint64_t z, double p)
{
    const uint64_t d = (z >> 1) ^ (0 - (z & 1));
    return talvo::DoubleOf(talvo::BitsOf(p) + d);
}

// Nibbles a residual takes: codes 0 to 14 are that many, 15 stands for all 16.
unsigned NibblesOf(unsigned code) { return code == 15 ? 16 : code; }

} // namespace

std::vector<uint8_t> PackResults(const std::vector<double>& results)
{
    std::vector<uint8_t> codes((results.size() + 1) / 2, 0), nibbles;
    for (size_t i = 0; i < results.size(); ++i) {
        uint64_t z = Residual(results[i], Predict(results.data(), i));
        unsigned n = 0;
        for (uint64_t y = z; y != 0; y >>= 4)
            ++n;
        const unsigned code = n > 14 ? 15 : n;
        codes[i / 2] |= static_cast<uint8_t>(code << (4 * (i % 2)));
        for (unsigned k = 0; k < NibblesOf(code); ++k, z >>= 4)
            nibbles.push_back(static_cast<uint8_t>(z & 0xf));
    }
    for (size_t k = 0; k < nibbles.size(); k += 2)
        codes.push_back(static_cast<uint8_t>(nibbles[k] | (k + 1 < nibbles.size() ? nibbles[k + 1] << 4 : 0)));
    return codes;
}

std::vector<double> UnpackResults(const std::vector<uint8_t>& packed, size_t count, const std::string& what)
{
    const size_t codeBytes = (count + 1) / 2;
    if (packed.size() < codeBytes)
        throw Refusal(what + ": fewer packed bytes than its " + std::to_string(count) + " rows need");
    const size_t available = 2 * (packed.size() - codeBytes);
    std::vector<double> results;
    size_t at = 0; // nibbles read
    auto nibble = [&]() -> uint64_t { const size_t k = at++; return (packed[codeBytes + k / 2] >> (4 * (k % 2))) & 0xf; };
    for (size_t i = 0; i < count; ++i) {
        const unsigned n = NibblesOf((packed[i / 2] >> (4 * (i % 2))) & 0xf);
        if (available - at < n)
            throw Refusal(what + ": the packed results end early (row " + std::to_string(i) + " of the block)");
        uint64_t z = 0;
        for (unsigned k = 0; k < n; ++k)
            z |= nibble() << (4 * k);
        results.push_back(FromResidual(z, Predict(results.data(), i)));
    }
    // One packing for one block: no byte beyond the last nibble, an odd last nibble's partner 0.
    if ((available - at) / 2 != 0 || (at % 2 == 1 && nibble() != 0) || (count % 2 == 1 && (packed[codeBytes - 1] >> 4) != 0))
        throw Refusal(what + ": packed bytes beyond its rows");
    return results;
}

} // namespace talvo
