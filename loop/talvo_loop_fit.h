/*
** The fit through the native loop library: the model parameters that reproduce observed
** impedances over rows of inputs given as talvo_loop_calc's columns, computed by the host
** library's fit (the one vdfhost fit runs), so the bits are vdfhost's.
*/
#ifndef TALVO_LOOP_FIT_H
#define TALVO_LOOP_FIT_H

#include "talvo_loop.h"

/* Fits the arguments `fit` names ("J,t0": Calc's names or the plug-in's) within `bounds`
** ("J=0:2,t0=0:30", or "" for their domains) to observed[0 .. count - 1], each row's inputs
** from the columns as talvo_loop_calc takes them (a fitted argument's column: its start), each
** weighed by weight[i] (weight null: 1). Writes vdfhost fit --json's object with "residuals"
** added into out, cut to outSize - 1 bytes and NUL-terminated, and returns its whole length
** (without the NUL): call again with a larger buffer when that is outSize or more. Returns -1
** for a null pointer, a negative count or a wrong columnCount (writing nothing); -3 for a fit
** the host library refused, its refusal's parts written into out for talvo_host_word_refusal to
** word with the caller's names; -2 for any other refusal, or one whose parts do not fit in outSize,
** with the one-line reason written into out (cut to outSize). */
TALVO_LOOP_API ptrdiff_t TALVO_CALL talvo_loop_fit(const TalvoLoopPlugin* plugin,
                                                   const TalvoLoopColumn* columns,
                                                   int32_t columnCount, ptrdiff_t count,
                                                   const double* observed, const double* weight,
                                                   const char* fit, const char* bounds,
                                                   char* out, size_t outSize);

#endif
