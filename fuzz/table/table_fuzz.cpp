// The table command's reading of a modeller's CSV file, on any file content: the CSV reader
// record by record, then the whole table evaluated against the Akcelik plug-in (FUZZ_PLUGIN,
// built beside, which reads all seven inputs), once stopping at the first bad row, once going
// on, once going on with the junction's attributes set. A malformed table must end in a UsageError or bad_input rows, never in a crash, a
// hang or unbounded memory.
#include "csv.h"
#include "junction_table.h"
#include "numbers.h"
#include "fuzz_plugin.h"

#include <cstdio>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plugin = fuzz::LoadFuzzPlugin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* f = Open(data, size);
    try {
        vdfhost::CsvReader reader(f);
        vdfhost::CsvRecord record;
        while (reader.Next(record)) {
        }
    } catch (const vdfhost::UsageError&) {
    }
    // Stopping at the first bad row, going on, and going on with the junction's attributes given
    // by --set (a file without their columns is refused before its rows are read).
    for (const int run : {0, 1, 2}) {
        std::rewind(f);
        vdfhost::TableSettings settings;
        settings.inputName = "fuzz.csv";
        settings.keepGoing = run > 0;
        if (run == 2)
            settings.sets = {"capacity=1000", "Q=1000"};
        std::ostringstream out;
        try {
            vdfhost::EvaluateTable({plugin.get()}, f, settings, out);
        } catch (const vdfhost::UsageError&) {
        }
    }
    std::fclose(f);
    return 0;
}
