// Calc's call with the seven read inputs in their positions and the fill in the twelve others:
// on its own so that a program with a plug-in linked in (the WebAssembly checks) calls it the
// same way as one that loads it.
#include "plugin.h"

namespace talvo {

double CallCalc(TalvoCalcFn calc, const CalcInputs& in, const UnreadFill& fill)
{
    const int32_t i = fill.integer;
    const double r = fill.real;
    return calc(i, i, i, i, r, in.capacity, r, in.baseTime, r, in.volume, i, i, i, r,
                in.integerValue, i, in.periodLength, in.delayParameter, in.volumeDivisor);
}

} // namespace talvo
