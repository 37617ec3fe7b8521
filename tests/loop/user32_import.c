/* A DLL that imports USER32.dll: the fault check_imports.cmake must catch. */
#include <windows.h>

__declspec(dllexport) int talvo_loop_desktop(void) { return GetDesktopWindow() != NULL; }
