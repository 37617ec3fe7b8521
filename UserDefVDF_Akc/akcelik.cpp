/*
** Calc of Akcelik_ZWert3: the body of akcelik.h in double arithmetic.
*/
#include "akcelik.h"
#include "talvo_vdf.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    return talvo::body::Akcelik(capacity, baseTime, volume, integerValue, periodLength,
                                delayParameter, volumeDivisor);
}
