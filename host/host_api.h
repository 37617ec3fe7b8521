/*
** The host library's rules for callers in other languages: the loop library exports these to
** the Python package, each WebAssembly module of the explorer page exports them to its
** JavaScript. Plain C, plain types, no state: any thread may call any of them at any time.
**
**   talvo_host_input_count, talvo_host_input_name   Calc's read inputs in Calc's order
**   talvo_host_status_count, talvo_host_status_label the plug-in list's statuses
**   talvo_host_status, talvo_host_status_many        a result's status, as an index of them
**   talvo_host_reason, talvo_host_reasons            why a result is not ok
**   talvo_host_format                                the shortest decimal that reads back
**   talvo_host_hex_float, talvo_host_hex_bits        a double's exact hex float, its bits
**   talvo_host_grid, talvo_host_grid_text            a sweep's volumes and its volume column
**   talvo_host_read_number                           a number typed alone, or why it is none
**   talvo_host_read_list                             a list of numbers typed in one field
**   talvo_host_rmse                                  the fit's RMSE of results and observations
**   talvo_host_sweep_csv                             a curve's rows as vdfhost sweep writes them
**
** Texts are written NUL-terminated into (out, size), cut to size - 1 bytes; a function returns
** the length of the whole text, so a caller whose buffer was too small can call again with a
** larger one. A decimal mark is '.' or ','; any other value is refused (-1).
**
** A WebAssembly module that exports these is a reactor: call its _initialize once, before any
** of them (it imports nothing; malloc and free place texts in its memory).
*/
#ifndef TALVO_HOST_API_H
#define TALVO_HOST_API_H

#include "talvo_macros.h"

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(TALVO_HOST_API_BUILDING)
#  define TALVO_HOST_API TALVO_EXTERN_C __declspec(dllexport)
#elif defined(__GNUC__)
#  define TALVO_HOST_API TALVO_EXTERN_C __attribute__((visibility("default")))
#else
#  define TALVO_HOST_API TALVO_EXTERN_C
#endif

/* Calc's read inputs (volume, capacity, integerValue, ...) in the order of their positions in
** Calc: the order of the inputs of talvo_host_reason. Null for an index outside 0 to count - 1. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_input_count(void);
TALVO_HOST_API const char* TALVO_CALL talvo_host_input_name(int32_t index);

/* The labels of the plug-in list's statuses ("ok", "out_of_range", ...), by index. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_status_count(void);
TALVO_HOST_API const char* TALVO_CALL talvo_host_status_label(int32_t index);

/* The status of a result of the plug-in with this GetID, as an index of the labels: baseTime
** counts where the plug-in reads it (a GetID the list does not hold, or null, reads all). */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_status(const char* pluginId, double result,
                                                    double baseTime);

/* out[i] = the status of results[i], with baseTimes[i] where readsBaseTime is not 0; element i
** of a column lies at its pointer + i * stride bytes (stride 0 repeats one value). baseTimes may
** be null when readsBaseTime is 0. Returns 0, or -1 (writing nothing) for a null pointer or a
** negative count. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_status_many(int32_t readsBaseTime, ptrdiff_t count,
                                                         const double* results,
                                                         ptrdiff_t resultStride,
                                                         const double* baseTimes,
                                                         ptrdiff_t baseTimeStride, int32_t* out);

/* Why a result of the plug-in with this GetID is not ok ("diameter 41 outside 13 to 40"; empty
** for an ok result), its numbers with this decimal mark. inputs: the seven read inputs in the
** order of talvo_host_input_name, integerValue as a double holding a 32-bit integer. Returns
** the text's length, or -1 (writing nothing) for a null pointer, a bad decimal mark or an
** integerValue that is no 32-bit integer. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_reason(const char* pluginId, const double* inputs,
                                                    double result, int32_t decimalMark, char* out,
                                                    int32_t size);

/* One input column of talvo_host_reasons and of the loop library: element i is the value at
** data + i * stride bytes (any alignment); a stride of 0 gives every element the same value. */
typedef struct TalvoHostColumn {
    const void* data;
    ptrdiff_t stride;
} TalvoHostColumn;

/* talvo_host_reason for i from 0 to count - 1, with the inputs' element i and results[i] (the
** column of integerValue holds int32_t, the others double): the texts one after another into
** (out, size), each ended by a NUL. Returns the bytes all of them take, NULs included (nothing
** is cut: a caller whose buffer was too small calls again), or -1 (writing nothing) for a null
** pointer, a negative count or a bad decimal mark. */
TALVO_HOST_API ptrdiff_t TALVO_CALL talvo_host_reasons(const char* pluginId,
                                                       const TalvoHostColumn* inputs,
                                                       ptrdiff_t count, const double* results,
                                                       ptrdiff_t resultStride,
                                                       int32_t decimalMark, char* out,
                                                       ptrdiff_t size);

/* The shortest decimal of x that reads back to x ("14.278000000000006", "1e+11", "nan"), with
** this decimal mark. Returns its length, or -1 for a bad decimal mark. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_format(double x, int32_t decimalMark, char* out,
                                                    int32_t size);

/* The exact hex float of x, the same text on every target ("0x1.c8e5604189375p+3", "-0x0p+0",
** subnormals "0x0.8p-1022", "inf", "nan"), and its 64-bit pattern ("0x402c8e5604189375").
** Return the text's length. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_hex_float(double x, char* out, int32_t size);
TALVO_HOST_API int32_t TALVO_CALL talvo_host_hex_bits(double x, char* out, int32_t size);

/* The volumes vdfhost sweep evaluates for --volume FROM:TO:STEP (points 0) or FROM:TO --points N
** (step 0): FROM + i * STEP, with points the last one TO itself; FROM:FROM is the one value.
** Writes the first min(count, size) of them into out and returns their count (size 0: only
** the count), or -1 (writing nothing) for a null out or a range sweep refuses: a bound not
** finite, FROM above TO, a step not positive, a step and points or neither, one point of a
** range, more than a sweep's 1,000,000 rows. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_grid(double from, double to, double step,
                                                  int32_t points, double* out, int32_t size);

/* Volume v as that sweep's volume column writes it (one notation for the whole column, fixed
** or with an exponent, decided by FROM, TO and the step), with this decimal mark. Returns its
** length, or -1 for a range talvo_host_grid refuses or a bad decimal mark. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_grid_text(double from, double to, double step,
                                                       int32_t points, double v,
                                                       int32_t decimalMark, char* out,
                                                       int32_t size);

/* A number typed alone (a command-line value, a field of a form), as UTF-8 text: blanks around
** it dropped, a decimal point or comma where only one reading fits, refused where it reads as
** two numbers ("1,000": 1000 or 1); with isInteger not 0, a whole 32-bit number. Returns 0 with
** *value set, or 1 with why it is no number in (message, size) ("'1,000' reads two ways, ...");
** -1 for a null text or value. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_read_number(const char* text, int32_t isInteger,
                                                         double* value, char* message,
                                                         int32_t size);

/* A list of numbers typed in one field, UTF-8, as ReadTypedList reads it (notation.h): "0,25; 0,5"
** two values, "0,5" one, "0.25,0.5" two, "0,25, 0,5" refused naming both readings; with
** isInteger not 0, whole 32-bit numbers. Returns how many values it holds (at least 1), the
** first min(count, size) of them written to values; 0 with why it is no list in (message,
** messageSize); -1 for a null text, or a null values with a size above 0. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_read_list(const char* text, int32_t isInteger,
                                                       double* values, int32_t size,
                                                       char* message, int32_t messageSize);

/* The RMSE the fit reports, of count results against their observations: sqrt(sum w r^2 / sum
** w), r = fitted[i] - observed[i], every weight 1 where weights is null. NaN for a count of 0
** or below, or a null fitted or observed. */
TALVO_HOST_API double TALVO_CALL talvo_host_rmse(ptrdiff_t count, const double* fitted,
                                                 const double* observed, const double* weights);

/* Rows first to first + count - 1 of one curve as vdfhost sweep writes them (--decimal with this
** mark): row i for the i-th volume of talvo_host_grid(from, to, step, points), results[k] the
** result of row first + k, inputs the seven read inputs in the order of talvo_host_input_name
** (integerValue a double holding a 32-bit integer; the volume's is not read). With header not 0
** the header line comes first. pluginId not null: a first column "plugin" of it (vdfhost sweep
** of several plug-ins). A caller with little memory asks for a curve in slices of rows. Writes
** the text into (out, size), cut to size - 1 bytes and NUL-terminated, and returns its whole
** length (size 0: only the length), or -1 (writing nothing) for a null inputs or results, a
** bad decimal mark, an integerValue that is no 32-bit integer, a range talvo_host_grid refuses
** or rows beyond the grid's. */
TALVO_HOST_API ptrdiff_t TALVO_CALL talvo_host_sweep_csv(const char* pluginId, int32_t header,
                                                         const double* inputs, double from,
                                                         double to, double step, int32_t points,
                                                         int32_t first, int32_t count,
                                                         const double* results,
                                                         int32_t decimalMark, char* out,
                                                         ptrdiff_t size);

#endif
