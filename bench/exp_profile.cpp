/*
** exp_profile: the frame's exponential or the C library's exp on arguments spread over a range,
** for a profiler to count where the instructions go.
**
**   exp_profile --ranges                  the names of the ranges (bench/exp_ranges.h), one a line
**   exp_profile frame|libc RANGE CALLS    CALLS calls on arguments uniform in the range
**
** scripts/bench.sh runs it under callgrind, collecting only inside Run, so that only the calls
** and the loop around them are counted; bench/report.py divides each function's instructions
** and calls by CALLS. Each argument is new (NextExpArgument), so that the rare paths are taken
** as often as the arguments need them.
*/
#include "correctly_rounded_exp.h"
#include "exp_ranges.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/* The C library's exp itself, called through a pointer as the frame's is. */
double (*const libcExp)(double) = std::exp;

/* The timed loop: a separate function, so that the profiler can count only what it calls. */
__attribute__((noinline)) double Run(double (*f)(double), const bench::ExpRange& range, long calls)
{
    uint64_t state = 1;
    double sum = 0.0;
    for (long i = 0; i < calls; ++i)
        sum += f(bench::NextExpArgument(range, state));
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && !std::strcmp(argv[1], "--ranges")) {
        for (const bench::ExpRange& r : bench::expRanges)
            std::printf("%s\n", r.name);
        return 0;
    }
    const bench::ExpRange* range = argc == 4 ? bench::FindExpRange(argv[2]) : nullptr;
    char* end = nullptr;
    const long calls = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
    const bool frame = argc == 4 && !std::strcmp(argv[1], "frame");
    if (!range || *end || calls <= 0 || !(frame || !std::strcmp(argv[1], "libc"))) {
        std::fprintf(stderr, "usage: exp_profile --ranges | exp_profile frame|libc RANGE CALLS\n");
        return 2;
    }
    const double sum = Run(frame ? CorrectlyRoundedExp : libcExp, *range, calls);
    std::printf("%s, %s: %ld calls, sum %a\n", argv[1], range->name, calls, sum);
    return 0;
}
