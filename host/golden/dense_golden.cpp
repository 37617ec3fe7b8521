/*
 * Writes a plug-in's results over a derived set of inputs to a text file, and checks a plug-in
 * against such a file. The inputs are not stored: both directions derive them from the row number
 * through InputSet, and each block carries a digest of them beside a digest of its results.
 * Writing computes blocks on several threads and prints them in order; verifying reads them one
 * after another, checks both digests, and only then compares the plug-in's results with the stored
 * ones.
 */
#include "dense_golden.h"

#include "bits.h"
#include "dense_codec.h"
#include "differences.h"
#include "plugin_facts.h"
#include "input_set.h"
#include "numbers.h"
#include "path_parts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace talvo {

namespace {

constexpr size_t kLineChars = 76; // base64 characters per line
const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Hex64(uint64_t v)
{
    char buf[19];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool ParseHex64(const std::string& text, uint64_t& v)
{
    // The check of length and digits comes first, so stoull can neither throw nor accept a sign, a
    // space or a 0x prefix. Capital digits are refused, as Hex64 writes none.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    v = std::stoull(text, nullptr, 16);
    return true;
}

// FNV-1a over 64-bit words: each step is a bijection of the state, so a block that differs in
// one word always has another digest.
struct Digest {
    uint64_t h = 0xcbf29ce484222325u;
    void Add(uint64_t word) { h = (h ^ word) * 0x100000001b3u; }
};

std::vector<talvo::CalcInputs> BlockInputs(const InputSet& set, uint64_t block)
{
    std::vector<talvo::CalcInputs> rows;
    // The last block is short when the row count is no multiple of kBlockRows, hence the limit at
    // set.size().
    for (uint64_t i = block * kBlockRows; i < std::min(set.size(), (block + 1) * kBlockRows); ++i)
        rows.push_back(set.Row(i));
    return rows;
}

} // namespace

std::string Base64(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        // Missing bytes count as zero, and n bytes give n + 1 characters before the '=' signs: the
        // single byte 0x4d makes v = 0x4d0000, sextets 19 and 16, and so "TQ==".
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? bytes[i + k] : 0);
        for (size_t k = 0; k < 4; ++k)
            text += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

bool FromBase64(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        size_t pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // strchr would find the alphabet's terminating zero for a zero character, so that one
            // is ruled out beforehand.
            const char* at = c ? std::strchr(alphabet, c) : nullptr;
            // Padding counts only in the last two places of the last group; an '=' elsewhere falls
            // through to the refusal below, as does a letter after an '='.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            if (!at || pad > 0)
                return false;
            v = (v << 6) | static_cast<uint32_t>(at - alphabet);
        }
        // "TQ==" has pad 2 and v = 0x4d0000, which yields the one byte 0x4d. "TR==" would yield
        // the same byte but has v = 0x4d1000, so the check below refuses it.
        for (size_t k = 0; k < 3 - pad; ++k)
            bytes.push_back(static_cast<uint8_t>(v >> (16 - 8 * k)));
        // The bits below the last byte must be zero: one text for one block.
        if (pad > 0 && (v & ((1u << (8 * pad)) - 1)) != 0)
            return false;
    }
    return true;
}

uint64_t DigestOfInputs(const std::vector<talvo::CalcInputs>& rows)
{
    Digest d;
    for (const talvo::CalcInputs& in : rows) {
        // The doubles in the shown order, then the integer.
        for (const talvo::ReadInput& r : talvo::readInputs)
            if (!r.isInteger)
                d.Add(talvo::BitsOf(in.*r.real));
        // The cast to 32 bits makes a negative integer enter without sign extension: -1 is added
        // as 0xffffffff. Changing the cast or the order of the two loops would change the digests
        // that files already hold.
        for (const talvo::ReadInput& r : talvo::readInputs)
            if (r.isInteger)
                d.Add(static_cast<uint32_t>(in.*r.integer));
    }
    return d.h;
}

uint64_t DigestOfResults(const std::vector<double>& results)
{
    Digest d;
    for (double r : results)
        d.Add(talvo::BitsOf(r));
    return d.h;
}

void WriteDenseGolden(const talvo::Plugin& plugin, const talvo::PluginFact& fact, uint64_t rows,
                      std::ostream& out)
{
    const InputSet set(fact, rows);
    const uint64_t blocks = (rows + kBlockRows - 1) / kBlockRows;
    std::vector<std::string> text(blocks);
    // Worker first takes every step-th block: with 4 threads, worker 1 computes blocks 1, 5, 9 and
    // so on. Each block's string is written by one worker only, so text needs no lock, but
    // plugin.calc is called from several threads at once.
    auto work = [&](uint64_t first, uint64_t step) {
        for (uint64_t b = first; b < blocks; b += step) {
            const std::vector<talvo::CalcInputs> inputs = BlockInputs(set, b);
            std::vector<double> results;
            for (const talvo::CalcInputs& in : inputs)
                results.push_back(plugin.calc(in));
            const std::string data = Base64(PackResults(results));
            std::string& t = text[b];
            t = "block " + std::to_string(b) + " inputs " + Hex64(DigestOfInputs(inputs)) +
                " results " + Hex64(DigestOfResults(results)) + "\n";
            for (size_t at = 0; at < data.size(); at += kLineChars)
                t += data.substr(at, kLineChars) + "\n";
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work, t, threads);
    // The calling thread does share 0 itself, so the pool holds one thread fewer. All are joined
    // before text is read.
    work(0, threads);
    for (std::thread& t : pool)
        t.join();

    // ReadHeader and VerifyDenseGolden compare these lines character by character, so any change
    // in wording or spacing here must be made there as well.
    out << kDenseGoldenMagic << "\n"
        << "id " << plugin.id() << "\n"
        << "name " << plugin.name() << "\n"
        << "build " << plugin.build() << " " << talvo::BaseName(plugin.path()) << "\n"
        << "inputs dense " << InputSet::kVersion << " seed 0x" << Hex64(InputSet::kSeed)
        << " rows " << rows << "\n"
        << "results " << blocks << " blocks of " << kBlockRows << " rows\n";
    for (const std::string& t : text)
        out << t;
    out << "end\n";
}

namespace {

struct DenseHeader {
    std::string build;
    int version = 0;
    uint64_t seed = 0, rows = 0, blocks = 0;
};

DenseHeader ReadHeader(GoldenLines& lines, const talvo::Plugin& plugin)
{
    DenseHeader h;
    h.build = lines.Identity(plugin);
    char seed[20] = "", extra = 0;
    unsigned long long rows = 0;
    const std::string inputs = lines.Field("inputs");
    // The trailing %c must stay unmatched: a count of 4 means text after the number. sscanf still
    // lets through extra spaces, signs and leading zeros, so the line is rebuilt from the parsed
    // values and must come out identical.
    if (std::sscanf(inputs.c_str(), "dense %d seed 0x%19s rows %llu%c", &h.version, seed, &rows, &extra) != 3 ||
        !ParseHex64(seed, h.seed) || inputs != "dense " + std::to_string(h.version) + " seed 0x" +
                                               std::string(seed) + " rows " + std::to_string(rows))
        throw lines.Malformed("expected 'inputs dense VERSION seed 0xSEED rows N'");
    if (h.version != InputSet::kVersion)
        throw Refusal(Quoted(lines.file()) + ": its inputs are the dense set of version " + std::to_string(h.version) +
                         "; this vdfhost derives version " + std::to_string(InputSet::kVersion));
    h.rows = rows;
    h.blocks = (h.rows + kBlockRows - 1) / kBlockRows;
    // The block count follows from the row count, so this line adds no information and must agree
    // with it exactly.
    if (lines.Next() != "results " + std::to_string(h.blocks) + " blocks of " + std::to_string(kBlockRows) + " rows")
        throw lines.Malformed("expected 'results " + std::to_string(h.blocks) + " blocks of " +
                              std::to_string(kBlockRows) + " rows' for " + std::to_string(h.rows) + " rows");
    return h;
}

} // namespace

uint64_t VerifyDenseGolden(const talvo::Plugin& plugin, GoldenLines& lines, std::ostream& out)
{
    const std::string& file = lines.file();
    const DenseHeader h = ReadHeader(lines, plugin);
    const talvo::PluginFact* fact = plugin.fact();
    if (!fact)
        throw Refusal(Quoted(file) + ": " + plugin.id() + " is not a plug-in of the list this vdfhost knows");
    if (h.rows > (uint64_t{1} << 32))
        throw lines.Malformed("more rows than any golden file holds");
    // The seed is the one the file names, not kSeed, so a file written with another seed is
    // checked on its own inputs.
    const InputSet set(*fact, h.rows, h.seed);
    Tally tally;
    // line runs one ahead: it holds the next line not yet dealt with, either a block's heading or
    // the final "end".
    std::string line = lines.Next();
    for (uint64_t b = 0; b < h.blocks; ++b) {
        const std::string what = Quoted(file) + " block " + std::to_string(b) + " (line " + std::to_string(lines.number()) + ")";
        char inputsDigest[20] = "", resultsDigest[20] = "";
        uint64_t index = 0, wantInputs = 0, wantResults = 0;
        unsigned long long k = 0;
        if (std::sscanf(line.c_str(), "block %llu inputs %19s results %19s", &k, inputsDigest, resultsDigest) != 3 ||
            (index = k) != b || !ParseHex64(inputsDigest, wantInputs) || !ParseHex64(resultsDigest, wantResults) ||
            line != "block " + std::to_string(b) + " inputs " + inputsDigest + " results " + resultsDigest)
            throw lines.Malformed("expected 'block " + std::to_string(b) + " inputs DIGEST results DIGEST'");
        std::string data;
        // Data lines are joined until the next heading or "end", so their length does not matter
        // when reading. Neither of those can be mistaken for data: a heading has a space, and
        // "end" is three characters where a data line's total must be a multiple of four.
        for (line = lines.Next(); line != "end" && line.compare(0, 6, "block ") != 0; line = lines.Next())
            data += line;
        std::vector<uint8_t> packed;
        if (!FromBase64(data, packed))
            throw Refusal(what + ": its data is not base64");
        const std::vector<talvo::CalcInputs> inputs = BlockInputs(set, b);
        const std::vector<double> want = UnpackResults(packed, inputs.size(), what);
        // The results digest is checked on the unpacked values, before any of them is compared
        // with the plug-in.
        if (DigestOfResults(want) != wantResults)
            throw Refusal(what + ": its results do not match its digest: the file was damaged or edited");
        // Had the derivation of inputs changed, every comparison in the block would be
        // meaningless, so this stops before plugin.calc is called and the change is not counted as
        // a difference of the plug-in.
        if (DigestOfInputs(inputs) != wantInputs)
            throw Refusal(what + ": the inputs this vdfhost derives for rows " + std::to_string(b * kBlockRows) +
                             " to " + std::to_string(b * kBlockRows + inputs.size() - 1) +
                             " are not those the file was written with");
        // The tally gets the row's number in the whole set, not in its block.
        for (size_t i = 0; i < inputs.size(); ++i)
            tally.Add(b * kBlockRows + i, inputs[i], want[i], plugin.calc(inputs[i]));
    }
    // With zero blocks the loop never runs, and the line read before it must already be "end".
    if (line != "end")
        throw lines.Malformed("expected 'end' after " + std::to_string(h.blocks) + " blocks");
    lines.RequireEnd();
    return ReportVerify(plugin, lines, h.build, h.rows, tally, fact, RowName, out);
}

} // namespace talvo
