// Dense golden files: the results of one build on the dense input set (input_set.h), compact
// enough to mail, for comparing builds across bitness and machines. The inputs are not stored:
// the file records the input set's version, seed and row count, and verify derives them again.
//
//     vdfhost golden 2
//     id KV_4armig
//     name Kreisverkehr_4armig
//     build 64-bit Linux shared library TalvoVDF_Kreisverkehr_4armigx64.so
//     inputs dense 1 seed 0x07a1e0c0ffee5eed rows 3145728
//     results 768 blocks of 4096 rows
//     block 0 inputs 3f1c0d5e2b7a9140 results 91e4f0a7c35b2d68
//     <the block's results, packed, in base64 lines of 76 characters>
//     block 1 ...
//     end
//
// Each block's results are packed on their own (dense_codec.h). A block's two digests are over
// the bits of the inputs verify derives and over the results the block holds: an edited or
// damaged block, or inputs derived differently, are named by block and refused.
#ifndef TALVO_DENSE_GOLDEN_H
#define TALVO_DENSE_GOLDEN_H

#include "golden_reader.h"
#include "plugin.h"
#include "plugin_list.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace talvo {

constexpr const char* kDenseGoldenMagic = "vdfhost golden 2";
constexpr uint64_t kBlockRows = 4096;
// The default row count of a dense golden file. Of the 4-arm roundabout's rows, 1,011,881 reach
// the exponential with a result that moves with its last bit (counted by tests/drift/), more than
// the 905,405 that make an exponential one ulp off on one argument in 65,536 missed with a
// probability below one in a million (compare.h): e^-15.4, about 2e-7.
constexpr uint64_t kDefaultGoldenRows = 3 * (uint64_t{1} << 20);

std::string Base64(const std::vector<uint8_t>& bytes);
bool FromBase64(const std::string& text, std::vector<uint8_t>& bytes);

uint64_t DigestOfInputs(const std::vector<talvo::CalcInputs>& rows);
uint64_t DigestOfResults(const std::vector<double>& results);

void WriteDenseGolden(const talvo::Plugin& plugin, const talvo::PluginFact& fact, uint64_t rows,
                      std::ostream& out);

// Reads the rest of a dense golden file, whose first line (the magic) `lines` has read, and
// compares `plugin` with it; writes the report and returns the number of rows that differ.
// Throws Refusal when the file is malformed, incomplete, edited, of another plug-in or of
// another input set.
uint64_t VerifyDenseGolden(const talvo::Plugin& plugin, GoldenLines& lines, std::ostream& out);

} // namespace talvo

#endif
