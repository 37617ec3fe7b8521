/*
** Calc of the 4-arm and the 3-arm roundabout: the body of roundabout.h in double arithmetic,
** built once per plug-in with ROUNDABOUT_ARMS set to 4 or 3.
*/
#include "roundabout.h"
#include "talvo_vdf.h"

#if ROUNDABOUT_ARMS != 4 && ROUNDABOUT_ARMS != 3
#  error "ROUNDABOUT_ARMS must be 4 or 3"
#endif

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    return talvo::body::Roundabout<ROUNDABOUT_ARMS>(baseTime, volume, integerValue, periodLength,
                                                    delayParameter, volumeDivisor);
}
