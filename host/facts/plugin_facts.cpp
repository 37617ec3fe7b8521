/*
 * Answers questions about plug-ins and their arguments from talvo::pluginList and
 * talvo::readInputs: default values, help texts, units and switch points. Most functions rest on
 * FindArgument, which finds one plug-in's entry for an argument. A null fact stands for no
 * particular plug-in; defaults then come from the first plug-in in the list that reads the
 * argument, so the list's order affects results. Returned pointers point into the tables
 * themselves.
 */
#include "plugin_facts.h"

#include <algorithm>
#include <cstring>

namespace talvo {

const talvo::PluginFact* FindFact(const std::string& id)
{
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (id == f.id)
            return &f;
    return nullptr;
}

// Takes a null fact and answers null, so callers can go straight on to their fallback without a
// test of their own.
const talvo::ArgumentFact* FindArgument(const talvo::PluginFact* fact, const std::string& argument)
{
    if (!fact)
        return nullptr;
    for (size_t i = 0; i < fact->argumentCount; ++i)
        if (argument == fact->arguments[i].argument)
            return &fact->arguments[i];
    return nullptr;
}

const talvo::ArgumentFact* FirstReader(const std::string& argument)
{
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (const talvo::ArgumentFact* a = FindArgument(&f, argument))
            return a;
    return nullptr;
}

// Tries the plug-in's own entry, then the first reader in the list, then "0". DefaultInputs falls
// back in the same steps, so the two must change together for the shown text to match the value
// used.
std::string DefaultText(const talvo::PluginFact* fact, const std::string& argument)
{
    const talvo::ArgumentFact* a = FindArgument(fact, argument);
    if (!a)
        a = FirstReader(argument);
    return a ? a->defaultText : "0";
}

const talvo::ReadInput* FindInput(const std::string& name)
{
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (name == r.name)
            return &r;
    return nullptr;
}

std::vector<const talvo::ReadInput*> InCalcOrder()
{
    std::vector<const talvo::ReadInput*> v;
    for (const talvo::ReadInput& r : talvo::readInputs)
        v.push_back(&r);
    // Sorts pointers only, so readInputs itself keeps its shown order.
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return a->position < b->position; });
    return v;
}

talvo::CalcInputs DefaultInputs(const talvo::PluginFact* fact)
{
    talvo::CalcInputs in;
    // Writes through the member pointers of readInputs; a field of CalcInputs that no entry names
    // keeps its initial value.
    for (const talvo::ReadInput& r : talvo::readInputs) {
        const talvo::ArgumentFact* a = FindArgument(fact, r.name);
        if (!a)
            a = FirstReader(r.name);
        if (r.isInteger)
            in.*r.integer = a ? a->defaultInteger : 0;
        else
            in.*r.real = a ? a->defaultReal : 0.0;
    }
    return in;
}

double ValueOf(const talvo::CalcInputs& in, const talvo::ReadInput& r)
{
    return r.isInteger ? static_cast<double>(in.*r.integer) : in.*r.real;
}

// `real` formats the doubles only; an integer input goes through std::to_string and never reaches
// it.
std::string InputText(const talvo::CalcInputs& in, const talvo::ReadInput& r,
                      std::string (*real)(double))
{
    return r.isInteger ? std::to_string(in.*r.integer) : real(in.*r.real);
}

bool Reads(const talvo::PluginFact* fact, const talvo::ReadInput& r)
{
    // Without a plug-in every input counts as read, so DescribeInputs then lists them all.
    return !fact || FindArgument(fact, r.name);
}

std::string DescribeInputs(const talvo::PluginFact* fact, const talvo::CalcInputs& in,
                           std::string (*real)(double))
{
    std::string text;
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (Reads(fact, r))
            text += (text.empty() ? "" : ", ") + std::string(r.name) + " " + InputText(in, r, real);
    return text;
}

namespace {

// "value (id, id), value (id)": each distinct value that `of` gives an argument entry, with the
// plug-ins that read the argument so, in the list's order; the count of distinct values.
template <class Of>
std::string Grouped(const std::string& argument, Of of, size_t& distinct)
{
    // A vector searched in turn, not a map, keeps the values in order of first appearance. If
    // plug-ins A, B and C give 1, 2 and 1, the text is "1 (A, C), 2 (B)" and `distinct` is 2.
    std::vector<std::pair<std::string, std::string>> groups;
    for (const talvo::PluginFact& f : talvo::pluginList) {
        const talvo::ArgumentFact* a = FindArgument(&f, argument);
        if (!a)
            continue;
        const std::string value = of(*a);
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& e) { return e.first == value; });
        if (g == groups.end())
            groups.emplace_back(value, f.id);
        else
            g->second += std::string(", ") + f.id;
    }
    distinct = groups.size();
    std::string text;
    for (const auto& [value, ids] : groups)
        text += (text.empty() ? "" : ", ") + value + " (" + ids + ")";
    return text;
}

} // namespace

std::string DefaultsByPlugin(const std::string& argument)
{
    size_t distinct = 0;
    const std::string each = Grouped(
        argument, [](const talvo::ArgumentFact& a) { return std::string(a.defaultText); },
        distinct);
    // Empty when the readers all agree or there are none, as there is nothing to tell apart.
    // Otherwise the closing default is the first reader's: "1 (A, C), 2 (B), otherwise 1".
    return distinct <= 1 ? "" : each + ", otherwise " + DefaultText(nullptr, argument);
}

std::string MeaningHelp(const std::string& argument)
{
    size_t distinct = 0;
    const std::string each = Grouped(
        argument,
        [](const talvo::ArgumentFact& a) {
            // The unit is tested for an empty string, not for null, so each entry needs a non-null
            // one; an empty unit leaves out the brackets.
            return std::string(a.alias) + (*a.unit ? std::string(" [") + a.unit + "]" : "");
        },
        distinct);
    return distinct == 0 ? "read by no plug-in in the list" : each;
}

std::string MeaningsHelp(const std::string& argument)
{
    // Groups as Grouped does, but puts the plug-ins before the text and parts the groups with a
    // full stop, since a meaning may be a phrase with commas: "A, C: first meaning. B: second
    // meaning".
    std::vector<std::pair<std::string, std::string>> groups; // meaning, plug-ins
    for (const talvo::PluginFact& f : talvo::pluginList) {
        const talvo::ArgumentFact* a = FindArgument(&f, argument);
        if (!a)
            continue;
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& e) { return e.first == a->meaning; });
        if (g == groups.end())
            groups.emplace_back(a->meaning, f.id);
        else
            g->second += std::string(", ") + f.id;
    }
    std::string text;
    for (const auto& [meaning, ids] : groups)
        text += (text.empty() ? "" : ". ") + ids + ": " + meaning;
    return text.empty() ? "read by no plug-in in the list" : text;
}

std::string ResultUnit(const talvo::PluginFact* fact) { return fact ? fact->unit : ""; }

// Gathers the points of all plug-ins in the list, not of one, whose integer range holds
// `integerValue`, both ends included.
std::vector<double> VolumeSwitchPoints(int32_t integerValue)
{
    std::vector<double> v;
    for (const talvo::PluginFact& f : talvo::pluginList)
        for (size_t i = 0; i < f.switchPointCount; ++i) {
            const talvo::SwitchPoint& p = f.switchPoints[i];
            if (std::strcmp(p.argument, "volume") == 0 && p.integerFrom <= integerValue &&
                integerValue <= p.integerTo)
                v.push_back(p.value);
        }
    // std::unique drops only neighbouring equals, so the sort must come first: 2, 1, 2 becomes 1,
    // 2, 2 and then 1, 2. Only exactly equal doubles merge.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace talvo
