/*
** libc_exp_values: the C library's exp and the frame's exponential on COUNT arguments of one
** range (bench/exp_ranges.h), the same arguments on every target, written to FILE as pairs of
** doubles in the machine's byte order. scripts/libc-exp-agreement.sh compares the files of the
** 64-bit and the 32-bit build.
**
**   libc_exp_values RANGE COUNT FILE
*/
#include "correctly_rounded_exp.h"
#include "exp_ranges.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const bench::ExpRange* range = argc == 4 ? bench::FindExpRange(argv[1]) : nullptr;
    char* end = nullptr;
    const long count = argc == 4 ? std::strtol(argv[2], &end, 10) : 0;
    if (!range || *end || count <= 0) {
        std::fprintf(stderr, "usage: libc_exp_values RANGE COUNT FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    uint64_t state = 1;
    for (long i = 0; i < count; ++i) {
        const double x = bench::NextExpArgument(*range, state);
        const double pair[2] = {std::exp(x), CorrectlyRoundedExp(x)};
        std::fwrite(pair, sizeof pair, 1, out);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
