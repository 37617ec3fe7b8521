/*
** The plug-ins' exponential: e^x correctly rounded, for every double x.
**
** The result is the double nearest to the true e^x (e^x is never halfway between two doubles
** for x != 0, so no tie arises); it overflows to +infinity for x > 0x1.62e42fefa39efp+9,
** rounds through the subnormals to +0 for x <= -0x1.74910d52d3052p+9, and a NaN gives a NaN.
** Being correctly rounded it has one answer for each argument, on every target and with every
** compiler, which no C library's exp promises. Plain double arithmetic only: no FMA, no wider
** format, no floating-point environment read or set, no state.
*/
#ifndef TALVO_CORRECTLY_ROUNDED_EXP_H
#define TALVO_CORRECTLY_ROUNDED_EXP_H

double CorrectlyRoundedExp(double x);

#endif
