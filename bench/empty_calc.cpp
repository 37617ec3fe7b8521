/*
** The call floor: Calc with the plug-ins' signature, linkage and export, doing nothing. Loaded
** through the platform loader and called like a plug-in, it costs what the call itself costs.
*/
#include "talvo_vdf.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS) { return 0.0; }
