// e^x rounded to nearest in binary64 by MPFR, the reference for the frame's exponential: the
// exponent range is narrowed to binary64's for the call (MPFR counts from 0.1b, so 2^-1074 is
// 0.1b x 2^-1073), so that results round through the subnormals and overflow as a double does.
#pragma once

#include <mpfr.h>

inline double MpfrExp(double x)
{
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, x, MPFR_RNDN);
    const int t = mpfr_exp(m, m, MPFR_RNDN);
    mpfr_subnormalize(m, t, MPFR_RNDN);
    const double r = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return r;
}
