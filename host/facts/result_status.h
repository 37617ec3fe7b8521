// The label a result gets (the plug-in list's statuses): what a modeller should look at. Every
// front end and every part of the library classifies a result here, and nowhere else.
#ifndef TALVO_RESULT_STATUS_H
#define TALVO_RESULT_STATUS_H

#include "plugin_facts.h"
#include "plugin_list.h"
#include "talvo_vdf.h"

#include <cmath>

namespace talvo {

// Whether a result of this plug-in is held against baseTime: the plug-in adds it (reads it),
// so a result below it is a sign of bad input. A plug-in the list does not hold (null) reads all.
inline bool ReadsBaseTime(const PluginFact* fact) { return !fact || FindArgument(fact, "baseTime"); }

// `readsBaseTime`: ReadsBaseTime of the plug-in that answered r.
inline ResultStatus StatusOf(double r, bool readsBaseTime, double baseTime)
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

inline ResultStatus StatusOf(double r, const PluginFact* fact, double baseTime)
{
    return StatusOf(r, ReadsBaseTime(fact), baseTime);
}

// Whether a curve draws a result of this status: a finite value below OutOfRangeImpedance (one
// below baseTime too: it is drawn, and the status says why it is low). The others are gaps.
inline bool Drawn(ResultStatus s) { return s == ResultStatus::Ok || s == ResultStatus::BelowBaseTime; }

// Whether a gap of this status is out of range (OutOfRangeImpedance or above), not NaN or infinite.
inline bool OutOfRangeOrAbove(ResultStatus s)
{
    return s == ResultStatus::OutOfRange || s == ResultStatus::AboveOutOfRange;
}

inline const talvo::StatusFact& FactOf(talvo::ResultStatus s)
{
    return talvo::statusList[static_cast<size_t>(s)];
}

} // namespace talvo

#endif
