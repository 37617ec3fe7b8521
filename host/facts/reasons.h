// Why a result is not ok, in a few words a modeller can act on, from the plug-in list's facts:
// which bound of the domain was left ("diameter 41 outside 13 to 40", "volumeDivisor <= 0",
// "entry capacity <= 0 at volume 5200"), which input the arithmetic could not use ("capacity is
// nan", "periodLength 0"), which one is negative under baseTime. The Python package gives the
// same texts (talvo_vdf.Plugin.reason) from this function, through host_api.h.
#ifndef TALVO_REASONS_H
#define TALVO_REASONS_H

#include "plugin_list.h"

#include <string>

namespace talvo {

// Empty for an ok result; `fact` null: a plug-in the list does not hold (all seven read, no
// domain facts).
std::string ReasonOf(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                     talvo::ResultStatus status);

} // namespace talvo

#endif
