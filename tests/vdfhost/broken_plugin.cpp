// A library of the nine exports broken one way, for vdfhost's error paths: with MISSING_SET_TSYS
// it has eight (SetTsysInfo is missing); with NULL_ID or NULL_NAME its GetID or GetName returns a
// null pointer, as a broken or hostile plug-in may: vdfhost must refuse it, not follow the pointer.
// With IMPOSTOR it says it is RvL_4armig of the list and computes otherwise (Calc gives the
// volume): the list's body is not its own, nor are that body's derivatives.
#include "talvo_vdf.h"

#if defined(_WIN32)
#  define BROKEN_EXPORT __declspec(dllexport)
#else
#  define BROKEN_EXPORT
#endif

#if defined(NULL_ID)
#  define IDENTITY_ID nullptr
#  define IDENTITY_NAME u"NullIdentity"
#elif defined(IMPOSTOR)
#  define IDENTITY_ID "RvL_4armig"
#  define IDENTITY_NAME u"RvL_4armig"
#elif defined(NULL_NAME)
#  define IDENTITY_ID "NullIdentity"
#  define IDENTITY_NAME nullptr
#else
#  define IDENTITY_ID "Incomplete"
#  define IDENTITY_NAME u"Incomplete"
#endif

TALVO_EXTERN_C BROKEN_EXPORT double TALVO_CALL Calc(TALVO_CALC_PARAMS) { return volume; }
TALVO_EXTERN_C BROKEN_EXPORT bool TALVO_CALL Init(void) { return true; }
TALVO_EXTERN_C BROKEN_EXPORT void TALVO_CALL Destroy(void) {}
TALVO_EXTERN_C BROKEN_EXPORT bool TALVO_CALL IsThreadSafe(void) { return true; }
TALVO_EXTERN_C BROKEN_EXPORT bool TALVO_CALL DependsOnTSys(void) { return false; }
#ifndef MISSING_SET_TSYS
TALVO_EXTERN_C BROKEN_EXPORT void TALVO_CALL SetTsysInfo(void) {}
#endif
TALVO_EXTERN_C BROKEN_EXPORT const char16_t* TALVO_CALL GetName(void) { return IDENTITY_NAME; }
TALVO_EXTERN_C BROKEN_EXPORT const char* TALVO_CALL GetID(void) { return IDENTITY_ID; }
TALVO_EXTERN_C BROKEN_EXPORT int32_t TALVO_CALL GetInterfaceVersion(void) { return 1; }
