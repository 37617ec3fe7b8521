/*
** i686 only: the plug-in loop of calc_loop.h compiled with -maccumulate-outgoing-args, so that
** the caller writes each double argument with one 8-byte store into a reserved argument area,
** where GCC's default pushes it as two 4-byte halves. The callee reads each double with one
** 8-byte load, which the processor can forward only from a single store: with the halves it
** waits for both to reach the cache. Which of the two a host does is the host compiler's choice.
*/
#include "calc_loop.h"

namespace bench {

void CalcLoopWholeStores(benchmark::State& state, TalvoCalcFn calc, const Region& region)
{
    CalcLoop(state, calc, region);
}

} // namespace bench
