/*
** Linkage, calling convention and export macros of the plug-in interface, in one place.
**
** TALVO_EXTERN_C   C linkage, so that every export keeps its plain name.
** TALVO_CALL       the platform's C calling convention: __cdecl on 32-bit Windows (the caller
**                  removes the arguments), the standard convention everywhere else.
** TALVO_EXPORT     marks a definition as one of the nine exports. On Windows the export table
**                  comes from exports.def alone, so the macro is empty there; on ELF targets the
**                  plug-ins build with hidden visibility and a version script made from the same
**                  exports.def, and the macro makes the nine visible.
** TALVO_UNUSED     an argument a function accepts and never reads.
*/
#ifndef TALVO_MACROS_H
#define TALVO_MACROS_H

#ifdef __cplusplus
#  define TALVO_EXTERN_C extern "C"
#  define TALVO_UNUSED [[maybe_unused]]
#else
#  define TALVO_EXTERN_C
#  define TALVO_UNUSED
#endif

#if defined(_WIN32) && !defined(_WIN64)
#  define TALVO_CALL __cdecl
#else
#  define TALVO_CALL
#endif

#if defined(_WIN32)
#  define TALVO_EXPORT
#elif defined(__GNUC__)
#  define TALVO_EXPORT __attribute__((visibility("default")))
#else
#  define TALVO_EXPORT
#endif

#endif
