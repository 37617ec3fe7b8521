// Derivatives, the volume's breaks and the values on the way, from the bodies of bodies.h.
#include "calculus.h"

#include "bodies.h"
#include "plugin_facts.h"
#include "result_status.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace talvo {

namespace {

constexpr bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

constexpr bool EveryRowHasABody()
{
    for (const PluginFact& f : pluginList) {
        bool found = false;
        for (const BodyOfProject& b : bodyOfProject)
            found = found || SameText(b.project, f.project);
        if (!found)
            return false;
    }
    return true;
}
static_assert(EveryRowHasABody(), "a plug-in of plugins.json has no body in bodies.h");

// The body of each row of the list, in its order, found once: a call for a row of the list
// takes its body by the row's place, not by comparing project names.
struct RowBodies {
    BodyKind at[pluginCount];
};
constexpr RowBodies FindRowBodies()
{
    RowBodies r{};
    for (size_t i = 0; i < pluginCount; ++i)
        for (const BodyOfProject& b : bodyOfProject)
            if (SameText(b.project, pluginList[i].project))
                r.at[i] = b.kind;
    return r;
}
constexpr RowBodies rowBodies = FindRowBodies();

// BodyOf(fact), by the row's place where fact is a row of the list.
BodyKind KindOf(const PluginFact& fact)
{
    const std::less_equal<const PluginFact*> le;
    if (le(pluginList, &fact) && le(&fact, pluginList + pluginCount - 1))
        return rowBodies.at[&fact - pluginList];
    return BodyOf(fact);
}

// Calc's read doubles in Calc's order.
struct SlopeInputs {
    const ReadInput* at[slopeCount];
};
constexpr SlopeInputs InCalcOrder()
{
    SlopeInputs s{};
    for (const ReadInput& r : readInputs) {
        if (r.isInteger)
            continue;
        int rank = 0;
        for (const ReadInput& q : readInputs)
            rank += !q.isInteger && q.position < r.position;
        s.at[rank] = &r;
    }
    return s;
}
constexpr SlopeInputs slopeInputs = InCalcOrder();
static_assert(readInputCount == slopeCount + 1, "Calc reads one integer and slopeCount doubles");

// The inputs as dual numbers: SlopeInput(slots[j]) seeded with tangent j, every other input a
// constant.
template <int N>
BodyInputs<Dual<N>> Seeded(const CalcInputs& in, const int (&slots)[N])
{
    auto seed = [&](double CalcInputs::*m) {
        for (int j = 0; j < N; ++j)
            if (slopeInputs.at[slots[j]]->real == m)
                return Dual<N>::Input(in.*m, j);
        return Dual<N>(in.*m);
    };
    return {seed(&CalcInputs::capacity),     seed(&CalcInputs::baseTime),
            seed(&CalcInputs::volume),       in.integerValue,
            seed(&CalcInputs::periodLength), seed(&CalcInputs::delayParameter),
            seed(&CalcInputs::volumeDivisor)};
}

// The body at `in` with the tangents of SlopeInput(slots[j]); the slopes NaN where the value is
// out of range (the constant OutOfRangeImpedance has no slope to speak of).
template <int N>
Dual<N> Evaluated(BodyKind kind, const CalcInputs& in, const int (&slots)[N])
{
    NoNotes none;
    Dual<N> r = EvaluateBody(kind, Seeded(in, slots), none);
    if (talvo::StatusOf(r.v, false, 0.0) == ResultStatus::OutOfRange)
        for (double& d : r.d)
            d = std::numeric_limits<double>::quiet_NaN();
    return r;
}

bool IsVolume(const SwitchPoint& p, int32_t integerValue)
{
    return std::strcmp(p.argument, "volume") == 0 && p.integerFrom <= integerValue &&
           integerValue <= p.integerTo;
}

// The notes a body makes, recorded in order (a name noted again keeps its first value).
struct Recorder {
    Explanation* e;
    template <class Number>
    void operator()(const char* name, const Number& x)
    {
        for (size_t i = 0; i < e->count; ++i)
            if (std::strcmp(e->names[i], name) == 0)
                return;
        if (e->count < maxExplained) {
            e->names[e->count] = name;
            e->values[e->count++] = ValueOf(x);
        }
    }
};

} // namespace

const ReadInput& SlopeInput(int k) { return *slopeInputs.at[k]; }

int SlopeIndex(const std::string& name)
{
    for (int k = 0; k < slopeCount; ++k)
        if (name == slopeInputs.at[k]->name)
            return k;
    return -1;
}

bool HasBody(const PluginFact& fact) { return KindOf(fact) != BodyKind::None; }

bool AtSwitchPoint(const PluginFact& fact, const CalcInputs& in)
{
    const double x = in.volume / in.volumeDivisor;
    for (size_t s = 0; s < fact.switchPointCount; ++s) {
        const SwitchPoint& p = fact.switchPoints[s];
        if (x == p.value && !p.beyond && IsVolume(p, in.integerValue))
            return true;
    }
    return false;
}

bool Differentiate(const PluginFact& fact, const CalcInputs& in, Derivatives& out)
{
    const BodyKind kind = KindOf(fact);
    if (kind == BodyKind::None)
        return false;
    static constexpr int all[slopeCount] = {0, 1, 2, 3, 4, 5};
    const Dual<slopeCount> r = Evaluated(kind, in, all);
    out.value = r.v;
    for (int k = 0; k < slopeCount; ++k)
        out.slope[k] = r.d[k];
    out.atSwitchPoint = AtSwitchPoint(fact, in);
    return true;
}

bool Differentiate(const PluginFact& fact, const CalcInputs& in, int k, Derivative& out)
{
    const BodyKind kind = KindOf(fact);
    if (kind == BodyKind::None || k < 0 || k >= slopeCount)
        return false;
    const int one[1] = {k};
    const Dual<1> r = Evaluated(kind, in, one);
    out.value = r.v;
    out.slope = r.d[0];
    out.atSwitchPoint = AtSwitchPoint(fact, in);
    return true;
}

std::vector<double> VolumeBreaks(const PluginFact& fact, const CalcInputs& in)
{
    std::vector<double> v;
    for (size_t s = 0; s < fact.switchPointCount; ++s) {
        const SwitchPoint& p = fact.switchPoints[s];
        if (IsVolume(p, in.integerValue))
            v.push_back(p.beyond ? p.value : p.value * in.volumeDivisor);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

bool Explain(const PluginFact& fact, const CalcInputs& in, Explanation& out)
{
    const BodyKind kind = KindOf(fact);
    if (kind == BodyKind::None)
        return false;
    out = Explanation{};
    Recorder notes{&out};
    const BodyInputs<double> b{in.capacity,     in.baseTime,     in.volume,
                               in.integerValue, in.periodLength, in.delayParameter,
                               in.volumeDivisor};
    out.result = EvaluateBody(kind, b, notes);
    return true;
}

std::vector<const char*> ExplainedNames(const PluginFact& fact)
{
    Explanation e;
    if (!Explain(fact, talvo::DefaultInputs(&fact), e))
        return {};
    return std::vector<const char*>(e.names, e.names + e.count);
}

double ExplainedValue(const Explanation& e, const char* name)
{
    for (size_t i = 0; i < e.count; ++i)
        if (std::strcmp(e.names[i], name) == 0)
            return e.values[i];
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace talvo
