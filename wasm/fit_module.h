/*
** The fit for the page: fitmodule-<name>, <output>.fit.wasm beside each plug-in's <output>.wasm,
** the same plug-in with one C function more, exported beside Calc and GetID, with malloc and
** free for its text. (The page's calc modules stay without imports; this one's host library
** needs four of WASI, which it never calls on a fit: give it
**     {wasi_snapshot_preview1: {proc_exit: c => { throw new Error("exit " + c); },
**      fd_write: () => 52, fd_seek: () => 52, fd_close: () => 52}}
** (52: "not supported"), and call its _initialize export once before the first call.)
**
**     const char* talvo_fit(const char* table, const char* request);
**
** table    the observation table's text, UTF-8, NUL-terminated: a CSV as `vdfhost fit` reads a
**          file (header row, any of its delimiters and notations; the page hands over the
**          pasted or loaded text as it is)
** request  the fit's request, NUL-terminated JSON, as host_api.h's talvo_host_fit_table takes
**          it: {"fit": ["J", "t0"], "bounds": {"J": [0, 2]}, "set": {"T": 0.5}, "observed":
**          "observed", "weight": "w", "map": {"volume": "q"}, "decimal": ",", ...}
** returns  NUL-terminated UTF-8 JSON, valid until the next call: what `vdfhost fit --json`
**          prints for the same table and request (the same bits), with "residuals", one number
**          per data row (observed - fitted, null where undefined), added; or {"error": WORDS,
**          "refusal": {...}}: the refusal of host_api.h (its request's field, value, argument,
**          file, line, column and reason) and its words naming the fields as they stand (the
**          table named 'table').
**
**     const char* talvo_observations(const char* table, const char* request);
**
** reads the same table with the same request as talvo_fit does, and fits nothing: returns
** {"points": [[LINE, VOLUME, OBSERVED, {ATTRIBUTE: VALUE, ...}], ...], "columns": [the arguments
** a column feeds], "notes": [how its numbers are read, what feeds each argument]} (one point per
** data row, its line in the text, its junction's own attributes beside the volume by Calc's
** names), or {"error": MESSAGE}.
**
** The work is bounded as vdfhost's is (at most 200 evaluations of all rows per solver run, 1000
** values of an integer argument); for a page that must not freeze, call it in a Worker and
** terminate the Worker to cancel. From JavaScript: write both strings with malloc into the
** module's memory, call, read the answer up to its NUL, free the two strings.
*/
#ifndef TALVO_WASM_FIT_MODULE_H
#define TALVO_WASM_FIT_MODULE_H

#ifdef __cplusplus
extern "C" {
#endif

const char* talvo_fit(const char* table, const char* request);
const char* talvo_observations(const char* table, const char* request);

#ifdef __cplusplus
}
#endif

#endif
