/*
** The native loop: one plug-in's Calc over whole columns of inputs, for callers that cannot or
** should not spell out Calc's nineteen positions themselves (the Python package, through
** ctypes). A caller hands over the seven read arguments by name, as columns; this library puts
** them where common/talvo_vdf.h declares them, so no caller holds a copy of that layout.
**
** Plain C, the platform's C calling convention. Every function may be called from any number of
** threads at once; the library keeps no state of its own beyond the handles a caller opens.
*/
#ifndef TALVO_LOOP_H
#define TALVO_LOOP_H

#include "host_api.h" /* exported too: a result's status and reason, numbers as text */
#include "talvo_macros.h"

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(TALVO_LOOP_BUILDING)
#  define TALVO_LOOP_API TALVO_EXTERN_C __declspec(dllexport)
#elif defined(__GNUC__)
#  define TALVO_LOOP_API TALVO_EXTERN_C __attribute__((visibility("default")))
#else
#  define TALVO_LOOP_API TALVO_EXTERN_C
#endif

/* What talvo_loop_version answers; it changes whenever a declaration below or in host_api.h
** does. */
#define TALVO_LOOP_VERSION 3

TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_version(void);

/* The read arguments of Calc, in the order talvo_loop_calc takes its columns: Calc's own names
** (capacity, baseTime, ...), and whether a column holds int32_t (else double). The name is null
** for an index outside 0 to count - 1. */
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_argument_count(void);
TALVO_LOOP_API const char* TALVO_CALL talvo_loop_argument_name(int32_t index);
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_argument_is_integer(int32_t index);

/* A loaded plug-in. */
typedef struct TalvoLoopPlugin TalvoLoopPlugin;

/* Loads a plug-in file through the platform loader, resolves its nine exports and calls Init.
** The path is UTF-8 on Windows (loaded by its absolute UTF-16 form), the file system's bytes
** elsewhere.
** On failure returns null and writes one line, NUL-terminated and cut to errorSize, into error:
** the file and what is wrong with it. */
TALVO_LOOP_API TalvoLoopPlugin* TALVO_CALL talvo_loop_open(const char* path, char* error,
                                                           size_t errorSize);
/* Calls Destroy and unloads the file; null is allowed. */
TALVO_LOOP_API void TALVO_CALL talvo_loop_close(TalvoLoopPlugin* plugin);

/* GetID and GetName as NUL-terminated ASCII text, valid until talvo_loop_close. */
TALVO_LOOP_API const char* TALVO_CALL talvo_loop_id(const TalvoLoopPlugin* plugin);
TALVO_LOOP_API const char* TALVO_CALL talvo_loop_name(const TalvoLoopPlugin* plugin);
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_interface_version(const TalvoLoopPlugin* plugin);
/* IsThreadSafe and DependsOnTSys: 1 for true, 0 for false. */
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_is_thread_safe(const TalvoLoopPlugin* plugin);
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_depends_on_tsys(const TalvoLoopPlugin* plugin);

/* One input column, the host's own: element i at data + i * stride bytes. */
typedef TalvoHostColumn TalvoLoopColumn;

/* out[i] = Calc(the columns' element i) for 0 <= i < count, with columns in the order of
** talvo_loop_argument_name and columnCount equal to talvo_loop_argument_count. Returns 0, or -1
** (writing nothing) when a pointer is null, count is negative or columnCount is wrong. */
TALVO_LOOP_API int32_t TALVO_CALL talvo_loop_calc(const TalvoLoopPlugin* plugin,
                                                  const TalvoLoopColumn* columns,
                                                  int32_t columnCount, ptrdiff_t count,
                                                  double* out);

/* One Calc of the plug-in (a TalvoLoopPlugin*) as the host library's fit calls it: host_api.h's
** TalvoHostCalc, the seven read inputs in the order of talvo_host_input_name, integerValue a
** double holding a 32-bit integer. Hand it with the plug-in to talvo_host_fit_rows. */
TALVO_LOOP_API double TALVO_CALL talvo_loop_calc_one(const double* inputs, const void* plugin);

#endif
