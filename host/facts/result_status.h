// The label a result gets (the plug-in list's statuses): what a modeller should look at.
#ifndef TALVO_RESULT_STATUS_H
#define TALVO_RESULT_STATUS_H

#include "plugin_list.h"
#include "talvo_vdf.h"

#include <cmath>

namespace talvo {

// `readsBaseTime`: the plug-in adds baseTime, so a result below it is a sign of bad input.
inline talvo::ResultStatus StatusOf(double r, bool readsBaseTime, double baseTime)
{
    if (std::isnan(r))
        return ResultStatus::Nan;
    if (std::isinf(r))
        return ResultStatus::Infinite;
    if (r == OutOfRangeImpedance)
        return ResultStatus::OutOfRange;
    if (r > OutOfRangeImpedance)
        return ResultStatus::AboveOutOfRange;
    if (readsBaseTime && r < baseTime)
        return ResultStatus::BelowBaseTime;
    return ResultStatus::Ok;
}

inline const talvo::StatusFact& FactOf(talvo::ResultStatus s)
{
    return talvo::statusList[static_cast<size_t>(s)];
}

} // namespace talvo

#endif
