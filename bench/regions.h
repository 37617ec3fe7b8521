/*
** The input regions each plug-in is timed in: its typical inputs, and the regions where the
** arithmetic could cost more (overload, huge volumes, subnormal intermediates, NaN). A constant
** time Calc costs the same in all of them.
*/
#ifndef TALVO_BENCH_REGIONS_H
#define TALVO_BENCH_REGIONS_H

#include "calc_loop.h"

#include <string>
#include <vector>

namespace bench {

/* The regions of the plug-in built as `project`, each with the same number of input sets; empty
** for a project this file does not know. */
std::vector<Region> RegionsFor(const std::string& project);

/* Arguments of the exponential: what the plug-ins pass it in their typical and overload
** regions, and every argument with a finite, non-zero result. */
std::vector<double> ExpArguments(double lo, double hi);

} // namespace bench

#endif
