/*
** The host library's rules for callers in other languages: the loop library exports these to
** the Python package, each WebAssembly module of the explorer page exports them to its
** JavaScript. Plain C, plain types, no state: any thread may call any of them at any time.
**
**   talvo_host_input_count, talvo_host_input_name   Calc's read inputs in Calc's order
**   talvo_host_status_count, talvo_host_status_label the plug-in list's statuses
**   talvo_host_status, talvo_host_status_many        a result's status, as an index of them
**   talvo_host_reads_base_time                       whether a status holds a result against baseTime
**   talvo_host_reason, talvo_host_reasons            why a result is not ok
**   talvo_host_format                                the shortest decimal that reads back
**   talvo_host_hex_float, talvo_host_hex_bits        a double's exact hex float, its bits
**   talvo_host_grid, talvo_host_grid_text            a sweep's volumes and its volume column
**   talvo_host_read_number                           a number typed alone, or why it is none
**   talvo_host_read_list                             a list of numbers typed in one field
**   talvo_host_rmse                                  the fit's RMSE of results and observations
**   talvo_host_sweep_csv                             a curve's rows as vdfhost sweep writes them
**   talvo_host_slope_count, talvo_host_slope_name    the inputs derivatives are taken by
**   talvo_host_derivatives                           Calc's result and its derivatives
**   talvo_host_integral_status_count, ..._label      an integral's statuses
**   talvo_host_integrals                             integrals of the result over volume
**   talvo_host_explained_count, ..._name, talvo_host_explain   the values on the way
**   talvo_host_word_refusal                          a refusal in the caller's own names
**   talvo_host_nearest_words                         the known words a mistyped one may mean
**   talvo_host_fit_rows, talvo_host_fit_table        a fit, asked as one typed request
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

#include "host_column.h"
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

/* 1 when a result of the plug-in with this GetID is held against baseTime (the plug-in reads
** it; a GetID the list does not hold, or null, reads all), else 0: the readsBaseTime of
** talvo_host_status_many. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_reads_base_time(const char* pluginId);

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

/* A refusal of the library in one line, its fields named as the caller names them. `parts` (of
** partsSize bytes) is the refusal as a refused fit hands it ("parts"): field, value, argument,
** file, line, column, the column's name and reason, each ended by a NUL. `names` is pairs of NUL-terminated texts,
** field then its name ("bounds", "bounds=", ...), ended by an empty text; the pair "*",
** "PATTERN" names every other field by PATTERN with "*" the field ("*=": "fit" is "fit="); a
** field neither names stands as it is. Returns the text's length, or -1 (writing nothing) for
** a null pointer or parts that are no refusal. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_word_refusal(const char* parts, ptrdiff_t partsSize,
                                                          const char* names, char* out,
                                                          int32_t size);

/* The words of candidates[0 .. count - 1] (UTF-8 texts) that `word` may be meant as, by the one
** did-you-mean policy of every front end: a near spelling, else the one that begins alike (none
** when several do). Writes their indices, in order, into out (room for count) and returns how
** many (0: name no guess), or -1 (writing nothing) for a null pointer or a negative count. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_nearest_words(const char* word,
                                                           const char* const* candidates,
                                                           int32_t count, int32_t* out);
/* One Calc of the plug-in a fit fits: the seven read inputs in the order of talvo_host_input_name,
** integerValue as a double holding a 32-bit integer; `context` is the caller's own. */
typedef double(TALVO_CALL* TalvoHostCalc)(const double* inputs, const void* context);

/* A fit's request, one JSON object (UTF-8) of these fields, each optional but "fit":
**   "fit": ["J", "t0"]                  the arguments fitted, by Calc's names or the plug-in's
**   "bounds": {"J": [0, 2], "t0": [null, 30]}   a fitted argument's bounds; null: none on that
**                                       side (the plug-in list's own hold there)
**   "set": {"T": 0.5, "diameter": 30}   the value of an input that no column gives; for a
**                                       fitted one, its start (talvo_host_fit_table only)
**   "observed": "observed", "weight": "w"       the table's columns (talvo_host_fit_table only)
**   "map": {"volume": "q"}              the column that feeds an argument (the same)
**   "decimal": "," , "thousands": "." | "," | " " | "none", "delimiter": ";" | "," | "|" | "\t"
**                                       the table's notation; left out: as its cells show it
**   "loss": "linear" | "soft_l1" | "huber" | "cauchy", "f_scale": 1
**                                       the robust loss rho(z), z = (r / f_scale)^2, and its
**                                       scale (fit_method.h); left out: linear, 1
**   "intervals": "wald" | "profile"     the 95% intervals: Wald's, or the profile's by the F
**                                       test; left out: wald
**   "cluster": "junction" | [1, 1, 2, ...]   each row's cluster: the table's column
**                                       (talvo_host_fit_table), one label per row, numbers or
**                                       texts (talvo_host_fit_rows); cluster-robust (CR1) errors
**   "bootstrap": 200, "seed": 1         resamples of the clusters (of the rows without), each
**                                       refitted, for percentile intervals; whole numbers to 2^53
** The answer is `vdfhost fit --json`'s object: "parameters" (each "estimate", "stderr", "ci95"),
** "rmse", "r2", "rows", "used", "findings" (sentences), "status" ("converged", "at_bound",
** "not_determined", "failed"), "dof", "evaluations", "loss", "f_scale", "bounds" (those used; null: none),
** "intervals" ("wald", "profile", or "bootstrap" with "resamples", those whose refit converged),
** "clusters" (with "cluster", how many; else null),
** "correlation" (in the order of "parameters"; null where not defined), and for a table
** "residuals" (observed - fitted per row, null for a row left out).
**
** A refused request or table gives *refused = 1 and, in place of the answer, {"field": F,
** "value": V, "argument": A, "file": FILE, "line": L, "column": C, "reason": R, "parts": P,
** "words": W}, W last: the
** request's field F (empty for a table's own fault) and its value V as given, the plug-in
** list's name A of the argument concerned, the table's FILE, LINE and COLUMN where known (0:
** not known), and R, why, in which "{arg}" stands for A and "{NAME}" for the caller's own name
** of the request's field NAME; W is the whole in words that name each field by its own name;
** "parts": P, the refusal for talvo_host_word_refusal to word in the caller's own names.
**
** Both write NUL-terminated UTF-8 into (out, size) when it fits and return its length (without
** the NUL): a caller whose buffer was too small calls again with a larger one. They return -1
** (writing nothing) for a null pointer or a negative count. */

/* The fit over rows given as columns (as talvo_host_reasons takes them: integerValue's column
** holds int32_t, a fitted argument's column its start), observed[i] weighed by weight[i] (weight
** null: 1). With residuals not null (room for count), observed - fitted goes there (NaN for a
** row left out) and the answer has no "residuals". */
TALVO_HOST_API ptrdiff_t TALVO_CALL talvo_host_fit_rows(const char* pluginId, TalvoHostCalc calc,
                                                        const void* context, const char* request,
                                                        const TalvoHostColumn* inputs,
                                                        ptrdiff_t count, const double* observed,
                                                        const double* weight, double* residuals,
                                                        char* out, ptrdiff_t size,
                                                        int32_t* refused);

/* The fit of a table's text (a CSV as `vdfhost fit` reads a file: its header, delimiters,
** notations and encodings), named `fileName` in refusals. With observationsOnly not 0 it fits
** nothing and answers how the table reads: {"points": [[LINE, VOLUME, OBSERVED], ...], "notes":
** [how its numbers are read, what feeds each argument]}. */
TALVO_HOST_API ptrdiff_t TALVO_CALL talvo_host_fit_table(const char* pluginId,
                                                         const char* pluginName,
                                                         TalvoHostCalc calc, const void* context,
                                                         const char* request, const char* table,
                                                         const char* fileName,
                                                         int32_t observationsOnly, char* out,
                                                         ptrdiff_t size, int32_t* refused);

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

/* Derivatives, integrals over volume and the values on the way (host/calculus/calculus.h),
** from the plug-in bodies the host library carries, for the plug-in with this GetID: the
** results are those of the plug-in file of the list's build, bit for bit, without loading it.
** Their inputs are columns as talvo_host_reasons takes them. Each returns -1 (writing nothing)
** for a GetID whose body the library does not carry, a null pointer or a negative count. */

/* The inputs a derivative is taken with respect to: Calc's read doubles (all but
** integerValue), in Calc's order. Null for an index outside 0 to count - 1. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_slope_count(void);
TALVO_HOST_API const char* TALVO_CALL talvo_host_slope_name(int32_t index);

/* For i from 0 to count - 1, with the inputs' element i: values[i] = Calc's result; the
** derivative of it with respect to slope input wrt in slopes[i] or, with wrt -1, with respect
** to every slope input k in slopes[i * talvo_host_slope_count() + k]; NaN where the result is
** out of range. atSwitchPoint[i] = 1 where the volume is a point where the curve changes (a
** step or a bend): the derivatives there are those of the result's own piece, one-sided.
** values and atSwitchPoint may be null. -1 also for a wrt outside -1 to count - 1. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_derivatives(const char* pluginId,
                                                         const TalvoHostColumn* inputs,
                                                         ptrdiff_t count, int32_t wrt,
                                                         double* values, double* slopes,
                                                         int32_t* atSwitchPoint);

/* The labels of an integral's statuses ("ok", "out_of_range", "nan", "infinite",
** "not_converged", "no_body"), by index. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_integral_status_count(void);
TALVO_HOST_API const char* TALVO_CALL talvo_host_integral_status_label(int32_t index);

/* For i from 0 to count - 1: out[i] = the integral of the result over volume from the double
** of column lower at i to the volume column's element i, the other inputs' element i fixed, to
** a relative 1e-12; status[i] its status (an index of the labels: out[i] NaN unless ok or
** not_converged, its best estimate); error[i] (error may be null) the quadrature's estimate of
** its error. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_integrals(const char* pluginId,
                                                       const TalvoHostColumn* inputs,
                                                       TalvoHostColumn lower, ptrdiff_t count,
                                                       double* out, double* error,
                                                       int32_t* status);

/* The names of the values the plug-in's body computes on the way to its result
** ("conflictingFlow", "entryCapacity", "saturation", "delayRoot", "delay", "scaledVolume",
** "piece"), in the order it forms them: count -1 for a GetID without a body, a name null for an
** index outside 0 to count - 1. */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_explained_count(const char* pluginId);
TALVO_HOST_API const char* TALVO_CALL talvo_host_explained_name(const char* pluginId,
                                                                int32_t index);

/* out[k * count + i] = value k (talvo_host_explained_name) at the inputs' element i, NaN where
** the body returned before forming it (an input out of range, a piece without it). */
TALVO_HOST_API int32_t TALVO_CALL talvo_host_explain(const char* pluginId,
                                                     const TalvoHostColumn* inputs,
                                                     ptrdiff_t count, double* out);

#endif
