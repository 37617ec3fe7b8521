/*
** The interface between the Talvo host and a volume-delay plug-in: the nine exports, the
** argument list of Calc and the value that marks an input outside a function's domain. Plug-ins
** define the exports from these declarations; hosts resolve them by name and call them through
** the pointer types declared here, so both sides read one list.
**
** Calc takes nineteen positions and reads seven of them. In the 32-bit build the arguments lie
** one after another in a 116-byte area, 4 or 8 bytes each, so the widths of the unread positions
** are part of the contract: they put the read ones at the offsets noted below. In the 64-bit
** build every position takes one 64-bit slot and only the order and the read types matter;
** integerValue is read from the low 32 bits of its slot.
**
** Example, the Akcelik plug-in: Calc with capacity 1500, baseTime 10, volume 1200,
** integerValue 1800, periodLength 0.25, delayParameter 0.5 and volumeDivisor 1 returns
** 13.83646179..., whatever the twelve unread positions hold.
*/
#ifndef TALVO_VDF_H
#define TALVO_VDF_H

#include "talvo_macros.h"

#ifdef __cplusplus
#  include <cstdint>
#else
#  include <stdbool.h>
#  include <stdint.h>
#  include <uchar.h>
#endif

/* Calc's positions 0 to 18, with the 32-bit byte offset of each. */
#define TALVO_CALC_PARAMS                                                               \
    int32_t, int32_t, int32_t, int32_t, double, /*  0-4   @0   unread, 24 bytes     */ \
    TALVO_UNUSED double capacity,               /*  5     @24                       */ \
    double,                                     /*  6     @32  unread               */ \
    TALVO_UNUSED double baseTime,               /*  7     @40                       */ \
    double,                                     /*  8     @48  unread               */ \
    TALVO_UNUSED double volume,                 /*  9     @56                       */ \
    int32_t, int32_t, int32_t, double,          /* 10-13  @64  unread, 20 bytes     */ \
    TALVO_UNUSED int32_t integerValue,          /* 14     @84                       */ \
    int32_t,                                    /* 15     @88  unread               */ \
    TALVO_UNUSED double periodLength,           /* 16     @92                       */ \
    TALVO_UNUSED double delayParameter,         /* 17     @100                      */ \
    TALVO_UNUSED double volumeDivisor           /* 18     @108, the area ends at 116 */

/* The nine exports in the order of the export table (ordinals 1 to 9), as
** X(result type, name, parameter list). */
#define TALVO_FOR_EACH_EXPORT(X)                             \
    X(double,          Calc,                (TALVO_CALC_PARAMS)) \
    X(bool,            DependsOnTSys,       (void))              \
    X(void,            Destroy,             (void))              \
    X(const char*,     GetID,               (void))              \
    X(int32_t,         GetInterfaceVersion, (void))              \
    X(const char16_t*, GetName,             (void))              \
    X(bool,            Init,                (void))              \
    X(bool,            IsThreadSafe,        (void))              \
    X(void,            SetTsysInfo,         (void))

/* Declarations for the plug-ins, and pointer types TalvoCalcFn, TalvoInitFn, ... for hosts. */
#define TALVO_DECLARE_EXPORT(type, name, params) \
    TALVO_EXTERN_C TALVO_EXPORT type TALVO_CALL name params; \
    typedef type (TALVO_CALL *Talvo##name##Fn) params;
TALVO_FOR_EACH_EXPORT(TALVO_DECLARE_EXPORT)
#undef TALVO_DECLARE_EXPORT

/* What GetInterfaceVersion answers. */
#define TALVO_INTERFACE_VERSION 1

/* Calc's answer for an input outside a function's domain: 1.0e11, an exact double. */
#define TALVO_OUT_OF_RANGE_IMPEDANCE 0x1.74876e8p+36

#ifdef __cplusplus
constexpr double OutOfRangeImpedance = TALVO_OUT_OF_RANGE_IMPEDANCE;
static_assert(OutOfRangeImpedance == 1.0e11, "OutOfRangeImpedance is 1.0e11");
#endif

#endif
