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

std::string DefaultHelp(const std::string& argument)
{
    // Each distinct default with the plug-ins that take it, in the list's order.
    std::vector<std::pair<std::string, std::string>> groups;
    for (const talvo::PluginFact& f : talvo::pluginList) {
        const talvo::ArgumentFact* a = FindArgument(&f, argument);
        if (!a)
            continue;
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& e) { return e.first == a->defaultText; });
        if (g == groups.end())
            groups.emplace_back(a->defaultText, f.id);
        else
            g->second += std::string(", ") + f.id;
    }
    if (groups.size() <= 1)
        return FallbackDefault(argument);
    std::string help;
    for (const auto& [value, ids] : groups)
        help += (help.empty() ? "" : ", ") + value + " (" + ids + ")";
    return help + "; otherwise " + FallbackDefault(argument);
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
