// A library with all nine exports whose GetID (NULL_ID) or GetName (NULL_NAME) returns a null
// pointer, as a broken or hostile plug-in may: vdfhost must refuse it, not follow the pointer.
#include "talvo_vdf.h"

#if defined(_WIN32)
#  define NULL_IDENTITY_EXPORT __declspec(dllexport)
#else
#  define NULL_IDENTITY_EXPORT
#endif

#ifdef NULL_ID
#  define IDENTITY_ID nullptr
#  define IDENTITY_NAME u"NullIdentity"
#else
#  define IDENTITY_ID "NullIdentity"
#  define IDENTITY_NAME nullptr
#endif

TALVO_EXTERN_C NULL_IDENTITY_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS) { return volume; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT bool TALVO_CALL Init(void) { return true; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT void TALVO_CALL Destroy(void) {}
TALVO_EXTERN_C NULL_IDENTITY_EXPORT bool TALVO_CALL IsThreadSafe(void) { return true; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT bool TALVO_CALL DependsOnTSys(void) { return false; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT void TALVO_CALL SetTsysInfo(void) {}
TALVO_EXTERN_C NULL_IDENTITY_EXPORT const char16_t* TALVO_CALL GetName(void) { return IDENTITY_NAME; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT const char* TALVO_CALL GetID(void) { return IDENTITY_ID; }
TALVO_EXTERN_C NULL_IDENTITY_EXPORT int32_t TALVO_CALL GetInterfaceVersion(void) { return 1; }
