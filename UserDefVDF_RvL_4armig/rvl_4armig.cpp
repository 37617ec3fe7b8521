/*
** Calc of RvL_4armig: the body of rvl_4armig.h in double arithmetic.
*/
#include "rvl_4armig.h"
#include "talvo_vdf.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS)
{
    return talvo::body::RvL4Armig(volume, volumeDivisor);
}
