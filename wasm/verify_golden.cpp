// verify-<project>.js FILE.golden: the plug-in linked into this program against a dense golden
// file, every row bit for bit with vdfhost verify's own reader and input set, run by Node. Prints
// verify's report; exit status 0 when all rows are identical, 1 when any differs, 2 when the file
// cannot be read or is not a golden file of this plug-in.
#include "dense_golden.h"
#include "golden_reader.h"
#include "linked_plugin.h"
#include "numbers.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "verify") << " FILE.golden\n";
        return 2;
    }
    const std::string file = argv[1];
    try {
        std::string error;
        // The plug-in linked in: no file.
        const std::unique_ptr<talvo::Plugin> plugin = talvo::LinkedPlugin("", error);
        talvo::GoldenLines lines(file);
        if (lines.Next() != talvo::kDenseGoldenMagic)
            throw talvo::Refusal(talvo::Quoted(file) + " is not a dense golden file");
        const uint64_t differ = talvo::VerifyDenseGolden(*plugin, lines, std::cout);
        return differ == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "verify: " << e.what() << "\n";
        return 2;
    }
}
