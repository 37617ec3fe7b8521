/*
** Calc of RvL_3armig: the body of rvl_3armig.h in double arithmetic.
*/
#include "rvl_3armig.h"
#include "talvo_vdf.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    return talvo::body::RvL3Armig(volume, volumeDivisor);
}
