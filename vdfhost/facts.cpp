#include "facts.h"

#include <algorithm>
#include <cstring>

namespace vdfhost {

const talvo::PluginFact* FindFact(const std::string& id)
{
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (id == f.id)
            return &f;
    return nullptr;
}

const talvo::ArgumentFact* FindArgument(const talvo::PluginFact* fact, const std::string& argument)
{
    if (!fact)
        return nullptr;
    for (size_t i = 0; i < fact->argumentCount; ++i)
        if (argument == fact->arguments[i].argument)
            return &fact->arguments[i];
    return nullptr;
}

namespace {

// The default for plug-ins that do not read the argument.
std::string FallbackDefault(const std::string& argument)
{
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (const talvo::ArgumentFact* a = FindArgument(&f, argument))
            return a->defaultText;
    return "0";
}

} // namespace

std::string DefaultText(const talvo::PluginFact* fact, const std::string& argument)
{
    const talvo::ArgumentFact* a = FindArgument(fact, argument);
    return a ? a->defaultText : FallbackDefault(argument);
}

namespace {

// "value (id, id), value (id)": each distinct value that `of` gives an argument entry, with the
// plug-ins that read the argument so, in the list's order; the count of distinct values.
template <class Of>
std::string Grouped(const std::string& argument, Of of, size_t& distinct)
{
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
    return distinct <= 1 ? "" : each + ", otherwise " + FallbackDefault(argument);
}

std::string MeaningHelp(const std::string& argument)
{
    size_t distinct = 0;
    const std::string each = Grouped(
        argument,
        [](const talvo::ArgumentFact& a) {
            return std::string(a.alias) + (*a.unit ? std::string(" [") + a.unit + "]" : "");
        },
        distinct);
    return distinct == 0 ? "read by no plug-in in the list" : each;
}

std::string ResultUnit(const talvo::PluginFact* fact) { return fact ? fact->unit : ""; }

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
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace vdfhost
