// What vdfhost knows of a plug-in: its row in the one list of the plug-ins
// (plugins/plugin_list.h), found by the identifier the loaded plug-in reports. A plug-in the
// list does not hold gets no unit and the defaults of the plug-ins that read each argument.
#ifndef TALVO_PLUGIN_FACTS_H
#define TALVO_PLUGIN_FACTS_H

#include "numbers.h"
#include "plugin_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The list's row for this GetID, or null.
const talvo::PluginFact* FindFact(const std::string& id);

// The row's entry for a Calc argument ("integerValue"), or null when the plug-in does not read
// it (or fact is null).
const talvo::ArgumentFact* FindArgument(const talvo::PluginFact* fact, const std::string& argument);
// The entry of the first plug-in in the list that reads the argument, or null when none does.
const talvo::ArgumentFact* FirstReader(const std::string& argument);

// What vdfhost gives `argument` when the user gives nothing: the plug-in's own default where it
// reads the argument, otherwise the default of the first plug-in in the list that reads it.
std::string DefaultText(const talvo::PluginFact* fact, const std::string& argument);

// Calc's read input of this name, or null.
const talvo::ReadInput* FindInput(const std::string& name);

// The read inputs in Calc's order (by position), for what follows the argument list.
std::vector<const talvo::ReadInput*> InCalcOrder();

// Every read input at its default, as DefaultText says, typed: the list's defaults are numbers
// that the generator has checked, so nothing here can fail.
talvo::CalcInputs DefaultInputs(const talvo::PluginFact* fact);

// One read input's value, the integer as a double (exact).
double ValueOf(const talvo::CalcInputs& in, const talvo::ReadInput& r);

// One read input's value as text: the integer in decimal, a double as `real` writes it
// (Shortest unless given).
std::string InputText(const talvo::CalcInputs& in, const talvo::ReadInput& r,
                      std::string (*real)(double) = Shortest);

// Whether the plug-in reads this input; a plug-in the list does not hold (null) reads all.
bool Reads(const talvo::PluginFact* fact, const talvo::ReadInput& r);

// The read inputs the plug-in reads, in the shown order: "volume 1200, integerValue 20, ...",
// each double written by `real`, the integer in decimal.
std::string DescribeInputs(const talvo::PluginFact* fact, const talvo::CalcInputs& in,
                           std::string (*real)(double));

// The plug-ins' defaults for --help: empty where every plug-in that reads the argument has the
// same, otherwise each with its plug-ins, "20 (KV_4armig, KV_3armig), 1000 (Akcelik_ZWert3),
// otherwise 20".
std::string DefaultsByPlugin(const std::string& argument);

// What each plug-in makes of `argument`, for --help: "diameter [m] (KV_4armig, KV_3armig),
// Q [veh/h] (Akcelik_ZWert3)".
std::string MeaningHelp(const std::string& argument);

// What each plug-in makes of `argument`, from the list's meanings, for --help:
// "KV_4armig, KV_3armig: divides the saturation (not the conflicting flow); above 0. RvL_3armig,
// RvL_4armig: divides the volume; above 0".
std::string MeaningsHelp(const std::string& argument);

// The unit of the plug-in's result: "s", or empty when it has none or the list lacks it.
std::string ResultUnit(const talvo::PluginFact* fact);

// The volumes (over volumeDivisor 1) where a curve of any plug-in in the list changes at this
// integerValue, ascending, each once.
std::vector<double> VolumeSwitchPoints(int32_t integerValue);

} // namespace talvo

#endif
