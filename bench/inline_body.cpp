/*
** The inline floor of one plug-in: its own Calc body source, included here with Calc renamed
** to TALVO_BENCH_CALC (InlineCalc_<project>; the build also sets TALVO_BENCH_BODY to the source
** and TALVO_BENCH_ENTRY to this object's loop), so that the loop below and the body are one
** translation unit and the body is inlined into the loop. The exponential stays the frame's
** out-of-line function, as in the plug-in. The interface header is already included, unrenamed,
** by calc_loop.h; the body's own include of it is then empty.
*/
#include "calc_loop.h"

#define Calc TALVO_BENCH_CALC
#include TALVO_BENCH_BODY
#undef Calc

namespace bench {

__attribute__((flatten)) void TALVO_BENCH_ENTRY(benchmark::State& state, const Region& region,
                                                 bool chained)
{
    if (chained)
        CalcLoop<true>(state, TALVO_BENCH_CALC, region);
    else
        CalcLoop<false>(state, TALVO_BENCH_CALC, region);
}

} // namespace bench
