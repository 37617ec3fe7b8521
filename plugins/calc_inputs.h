// The inputs of one call of Calc by name: the seven positions it reads, and what a host puts in
// the twelve it does not. The plug-in list beside it (plugin_list.h) points into CalcInputs by
// member; the hosts fill it by name and call Calc with it (host/loader/plugin.h).
#ifndef TALVO_CALC_INPUTS_H
#define TALVO_CALC_INPUTS_H

#include <cstdint>

namespace talvo {

// The seven positions Calc reads.
struct CalcInputs {
    double capacity = 0.0;
    double baseTime = 0.0;
    double volume = 0.0;
    int32_t integerValue = 0;
    double periodLength = 0.0;
    double delayParameter = 0.0;
    double volumeDivisor = 1.0;
};

// What a host puts in the twelve unread positions; a plug-in must not read any of it.
struct UnreadFill {
    int32_t integer = 0;
    double real = 0.0;
};

} // namespace talvo

#endif
