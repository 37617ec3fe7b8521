// The table command's reading of a modeller's CSV file, on any file content: the CSV reader
// record by record (as UTF-8 and as UTF-16), then the whole table evaluated against the Akcelik
// plug-in (FUZZ_PLUGIN, built beside, which reads all seven inputs), once stopping at the first
// bad row, once going on, once going on with the junction's attributes set, with its notation
// detected from the cells, once more with one set of --decimal, --thousands and --delimiter
// picked by the input's length, and that with an --encoding picked so too. A malformed table
// must end in a Refusal or bad_input rows, never in a crash, a hang or unbounded memory. And every number the table writes, in each notation, reads
// back to the same double.
#include "csv.h"
#include "junction_table.h"
#include "notation.h"
#include "numbers.h"
#include "refusal.h"
#include "fuzz_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<talvo::Plugin> plugin;

// The input as a FILE*, read from memory; fmemopen wants a non-empty buffer.
std::FILE* Open(const uint8_t* data, size_t size)
{
    static const char empty = 0;
    std::FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                        : fmemopen(const_cast<char*>(&empty), 1, "rb");
    if (!f) {
        std::perror("fmemopen");
        std::abort();
    }
    if (!size)
        std::fgetc(f); // past the one byte: an empty file
    return f;
}

// --decimal, --thousands, --delimiter as the options set them (0: not given).
struct Options {
    char decimal, thousands;
    bool thousandsGiven;
    char delimiter;
};
constexpr Options optionSets[] = {
    {',', 0, false, 0}, {0, '.', true, 0},   {'.', ' ', true, 0}, {',', '.', true, 0},
    {0, 0, false, '\t'}, {',', 0, true, ';'}, {0, ',', true, '|'}, {0, ' ', true, ','}};
constexpr size_t optionSetCount = sizeof optionSets / sizeof optionSets[0];
constexpr talvo::Encoding encodings[] = {talvo::Encoding::Utf8, talvo::Encoding::Windows1252,
                                          talvo::Encoding::Utf16};

talvo::NotationOptions NotationOf(const Options& o)
{
    talvo::NotationOptions n;
    n.decimal = o.decimal;
    n.thousands = o.thousands;
    n.thousandsGiven = o.thousandsGiven;
    n.delimiter = o.delimiter;
    return n;
}

// The first 8 bytes as a double, written in each given notation and read back.
void RoundTrip(const uint8_t* data, size_t size)
{
    if (size < 8)
        return;
    double v;
    std::memcpy(&v, data, 8);
    for (const Options& o : optionSets) {
        if (!o.decimal || !o.thousandsGiven)
            continue;
        const talvo::Notation n =
            talvo::NotationDetector(NotationOf(o), o.delimiter ? o.delimiter : ',').Decide("f");
        std::string text;
        n.Append(text, v);
        if (text.size() > 1 && text.front() == '"')
            text = text.substr(1, text.size() - 2);
        double back = 0;
        const std::string why = n.Read(text, back);
        if (!why.empty() || !talvo::SameResult(v, back)) {
            std::fprintf(stderr, "%a written %s reads back as %a: %s\n", v, text.c_str(), back,
                         why.c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plugin = fuzz::LoadFuzzPlugin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* f = Open(data, size);
    for (const bool utf16 : {false, true}) {
        std::rewind(f);
        try {
            talvo::CsvReader reader(f, 0, nullptr, utf16);
            talvo::CsvRecord record;
            while (reader.Next(record)) {
            }
        } catch (const talvo::Refusal&) {
        }
    }
    RoundTrip(data, size);
    // Stopping at the first bad row, going on, going on with the junction's attributes given by
    // --set (a file without their columns is refused before its rows are read), that with a set
    // of notation options, and with each encoding said.
    for (const int run : {0, 1, 2, 3, 4}) {
        std::rewind(f);
        talvo::TableSettings settings;
        settings.inputName = "fuzz.csv";
        settings.keepGoing = run > 0;
        if (run >= 2)
            settings.sets = {"capacity=1000", "Q=1000"};
        if (run >= 3)
            settings.notation = NotationOf(optionSets[size % optionSetCount]);
        if (run == 4)
            settings.encoding = encodings[size % 3];
        std::ostringstream out;
        try {
            talvo::EvaluateTable({plugin.get()}, f, settings, out);
        } catch (const talvo::Refusal&) { // the reader's, the notation's, the binding's
        }
    }
    std::fclose(f);
    return 0;
}
