// The plug-ins' bodies as this library calls them: one template over the number type and the
// notes (body_notes.h) for every row of the plug-in list, found by the row's project.
#ifndef TALVO_CALCULUS_BODIES_H
#define TALVO_CALCULUS_BODIES_H

#include "dual.h" // before the bodies: its overloads join theirs

#include "akcelik.h"
#include "plugin_list.h"
#include "roundabout.h"
#include "rvl_3armig.h"
#include "rvl_4armig.h"

#include <cstdint>
#include <cstring>

namespace talvo {

// Calc's seven read inputs in a number type.
template <class Number>
struct BodyInputs {
    Number capacity, baseTime, volume;
    int32_t integerValue;
    Number periodLength, delayParameter, volumeDivisor;
};

enum class BodyKind { None, Roundabout4, Roundabout3, Akcelik, RvL3, RvL4 };

// The list's projects and the bodies their builds compile (plugins.json's sources and
// definitions): a row added to the list without one here has none.
struct BodyOfProject {
    const char* project;
    BodyKind kind;
};
inline constexpr BodyOfProject bodyOfProject[] = {
    {"Kreisverkehr_4armig", BodyKind::Roundabout4},
    {"Kreisverkehr_3armig", BodyKind::Roundabout3},
    {"Akcelik_ZWert3_UserVDF", BodyKind::Akcelik},
    {"RvL_3armig", BodyKind::RvL3},
    {"RvL_4armig", BodyKind::RvL4},
};

inline BodyKind BodyOf(const PluginFact& fact)
{
    for (const BodyOfProject& b : bodyOfProject)
        if (std::strcmp(b.project, fact.project) == 0)
            return b.kind;
    return BodyKind::None;
}

// The body of `kind` at `in`; kind must not be None.
template <class Number, class Notes>
Number EvaluateBody(BodyKind kind, const BodyInputs<Number>& in, Notes& notes)
{
    using namespace talvo::body;
    switch (kind) {
    case BodyKind::Roundabout4:
        return Roundabout<4>(in.baseTime, in.volume, in.integerValue, in.periodLength,
                             in.delayParameter, in.volumeDivisor, notes);
    case BodyKind::Roundabout3:
        return Roundabout<3>(in.baseTime, in.volume, in.integerValue, in.periodLength,
                             in.delayParameter, in.volumeDivisor, notes);
    case BodyKind::Akcelik:
        return Akcelik(in.capacity, in.baseTime, in.volume, in.integerValue, in.periodLength,
                       in.delayParameter, in.volumeDivisor, notes);
    case BodyKind::RvL3:
        return RvL3Armig(in.volume, in.volumeDivisor, notes);
    case BodyKind::RvL4:
        return RvL4Armig(in.volume, in.volumeDivisor, notes);
    case BodyKind::None:
        break;
    }
    return Number(0.0);
}

inline double EvaluateBody(BodyKind kind, const CalcInputs& in)
{
    const BodyInputs<double> b{in.capacity,     in.baseTime,       in.volume,
                               in.integerValue, in.periodLength,   in.delayParameter,
                               in.volumeDivisor};
    NoNotes none;
    return EvaluateBody(kind, b, none);
}

} // namespace talvo

#endif
