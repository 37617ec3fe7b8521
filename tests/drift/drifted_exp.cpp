// The exponentials of the drifted test builds (CMakeLists.txt beside this file), each standing
// in for the frame's CorrectlyRoundedExp:
//   DRIFT_LIBC_EXP        the C library's exp
//   DRIFT_EXP_ONE_IN=n    the frame's exponential one ulp up on the arguments whose mixed bits
//                         are 0 modulo n (1: every argument)
#include <cmath>
#include <cstdint>

#include "bits.h"

#if defined(DRIFT_LIBC_EXP)

double CorrectlyRoundedExp(double x) { return std::exp(x); }

#elif defined(DRIFT_EXP_ONE_IN)

#define CorrectlyRoundedExp FrameExp
#include "correctly_rounded_exp.cpp"
#undef CorrectlyRoundedExp

// splitmix64's finaliser: which arguments drift looks random, but is fixed.
static uint64_t Mixed(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

double CorrectlyRoundedExp(double x)
{
    const double e = FrameExp(x);
    if (Mixed(talvo::BitsOf(x)) % DRIFT_EXP_ONE_IN != 0 || !(e < INFINITY))
        return e;
    return talvo::DoubleOf(talvo::BitsOf(e) + 1); // e >= +0: the next double up
}

#else
#  error "define DRIFT_LIBC_EXP or DRIFT_EXP_ONE_IN"
#endif
