/*
** The eight exports besides Calc, identical in every plug-in but for the two identity strings,
** which the build passes as TALVO_PLUGIN_ID and TALVO_PLUGIN_NAME (bare words of ASCII letters,
** digits and underscores).
**
** The strings are initialised arrays in writable static storage, never changed: the host gets
** the same address on every call for as long as the library is loaded. GetName's units are
** UTF-16 (char16_t, the width of the Windows wide character on every platform).
*/
#include "talvo_vdf.h"

#define TALVO_STRING(x) #x
#define TALVO_STRING_OF(x) TALVO_STRING(x)

static char identifier[] = TALVO_STRING_OF(TALVO_PLUGIN_ID);
static char16_t name[] = u"" TALVO_STRING_OF(TALVO_PLUGIN_NAME);

TALVO_EXTERN_C TALVO_EXPORT bool TALVO_CALL Init(void) { return true; }
TALVO_EXTERN_C TALVO_EXPORT void TALVO_CALL Destroy(void) {}
TALVO_EXTERN_C TALVO_EXPORT bool TALVO_CALL IsThreadSafe(void) { return true; }
TALVO_EXTERN_C TALVO_EXPORT void TALVO_CALL SetTsysInfo(void) {}
TALVO_EXTERN_C TALVO_EXPORT bool TALVO_CALL DependsOnTSys(void) { return false; }
TALVO_EXTERN_C TALVO_EXPORT const char16_t* TALVO_CALL GetName(void) { return name; }
TALVO_EXTERN_C TALVO_EXPORT const char* TALVO_CALL GetID(void) { return identifier; }
TALVO_EXTERN_C TALVO_EXPORT int32_t TALVO_CALL GetInterfaceVersion(void)
{
    return TALVO_INTERFACE_VERSION;
}
