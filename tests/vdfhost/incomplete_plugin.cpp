// A library with eight of the nine exports (SetTsysInfo is missing), for vdfhost's error path.
#include "talvo_vdf.h"

#if defined(_WIN32)
#  define INCOMPLETE_EXPORT __declspec(dllexport)
#else
#  define INCOMPLETE_EXPORT
#endif

TALVO_EXTERN_C INCOMPLETE_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS) { return volume; }
TALVO_EXTERN_C INCOMPLETE_EXPORT bool TALVO_CALL Init(void) { return true; }
TALVO_EXTERN_C INCOMPLETE_EXPORT void TALVO_CALL Destroy(void) {}
TALVO_EXTERN_C INCOMPLETE_EXPORT bool TALVO_CALL IsThreadSafe(void) { return true; }
TALVO_EXTERN_C INCOMPLETE_EXPORT bool TALVO_CALL DependsOnTSys(void) { return false; }
TALVO_EXTERN_C INCOMPLETE_EXPORT const char16_t* TALVO_CALL GetName(void) { return u"Incomplete"; }
TALVO_EXTERN_C INCOMPLETE_EXPORT const char* TALVO_CALL GetID(void) { return "Incomplete"; }
TALVO_EXTERN_C INCOMPLETE_EXPORT int32_t TALVO_CALL GetInterfaceVersion(void) { return 1; }
