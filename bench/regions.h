/*
** The input regions each plug-in is timed in: its typical inputs, and the regions where the
** arithmetic could cost more (overload, huge volumes, subnormal intermediates, NaN). They are
** made from the plug-in's entry in the plug-in list: the arguments it reads, their defaults and
** bounds, so that a plug-in added to the list is timed without a line here.
*/
#ifndef TALVO_BENCH_REGIONS_H
#define TALVO_BENCH_REGIONS_H

#include "calc_loop.h"
#include "plugin_list.h"

#include <vector>

namespace bench {

/* The regions of one plug-in of the list, each with the same number of input sets. */
std::vector<Region> RegionsFor(const talvo::PluginFact& plugin);

/* Arguments of the exponential: what the plug-ins pass it in their typical and overload
** regions, and every argument with a finite, non-zero result. */
std::vector<double> ExpArguments(double lo, double hi);

} // namespace bench

#endif
