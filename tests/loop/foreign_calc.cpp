// The Calc of a plug-in that the plug-in list does not know (identifier Foreign): a complete
// plug-in of the frame, which the Python package must refuse by name.
#include "talvo_vdf.h"

TALVO_EXTERN_C TALVO_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS) { return 42.0; }
