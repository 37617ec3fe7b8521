// verify-<project>.js FILE.golden: the plug-in linked into this program against a dense golden
// file, every row bit for bit with vdfhost verify's own reader and input set, run by Node. Prints
// verify's report; exit status 0 when all rows are identical, 1 when any differs, 2 when the file
// cannot be read or is not a golden file of this plug-in.
#include "binary_kind.h"
#include "dense_golden.h"
#include "golden_reader.h"
#include "numbers.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char* const kBuild = "WebAssembly build";

// verify's report names the build by the loader's kind of a native library; this is none.
std::string Named(std::string report)
{
    const std::string native = std::string(kBuild) + ", " + talvo::KindText(talvo::NativeBinaryKind());
    const size_t at = report.find(native);
    return at == std::string::npos ? report : report.replace(at, native.size(), kBuild);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "verify") << " FILE.golden\n";
        return 2;
    }
    const std::string file = argv[1];
    try {
        std::string error;
        const std::unique_ptr<talvo::Plugin> plugin = talvo::Plugin::Load(kBuild, error);
        vdfhost::GoldenLines lines(file);
        if (lines.Next() != vdfhost::kDenseGoldenMagic)
            throw vdfhost::UsageError(talvo::Quoted(file) + " is not a dense golden file");
        std::ostringstream report;
        const uint64_t differ = vdfhost::VerifyDenseGolden(*plugin, lines, report);
        std::cout << Named(report.str());
        return differ == 0 ? 0 : 1;
    } catch (const vdfhost::UsageError& e) {
        std::cerr << "verify: " << e.what() << "\n";
        return 2;
    }
}
