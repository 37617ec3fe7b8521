// The packing of a dense golden file's results (dense_golden.h), one block at a time: for each
// row the difference of the result's bit pattern from that of a prediction from the rows before
// it in the block (Predict), zigzagged (sign in the lowest bit), stored as a 4-bit count of its
// significant nibbles (15 for all 16; the counts of the block first, two to a byte, low nibble
// first) and then those nibbles, the lowest first, two to a byte. One block has one packing:
// unpacking refuses bytes beyond the rows and nonzero padding.
#ifndef TALVO_DENSE_CODEC_H
#define TALVO_DENSE_CODEC_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The prediction of a result from the `count` results before it in its block.
double Predict(const double* before, size_t count);
std::vector<uint8_t> PackResults(const std::vector<double>& results);
// Throws Refusal (`what` names the block) when `packed` is not exactly `count` results.
std::vector<double> UnpackResults(const std::vector<uint8_t>& packed, size_t count, const std::string& what);

} // namespace talvo

#endif
