#include "settings.h"

#include "plugin_facts.h"
#include "grid.h"

#include <algorithm>

namespace vdfhost {

void InputOption::Register(CLI::App& app, const std::string& help)
{
    std::string names = flag_;
    std::vector<std::string> seen = {input_.option};
    const auto add = [&](const std::string& name) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return;
        seen.push_back(name);
        names += ",--" + name;
    };
    for (const talvo::PluginFact& f : talvo::pluginList)
        if (const talvo::ArgumentFact* a = FindArgument(&f, input_.name))
            add(a->alias);
    add(input_.name);
    const std::string byPlugin = DefaultsByPlugin(input_.name);
    if (byPlugin.empty())
        option_ = app.add_option(names, text_, help)->default_str(DefaultText(nullptr, input_.name));
    else
        option_ = app.add_option(names, text_, help + "; default " + byPlugin)
                      ->default_str("by plug-in");
}

std::string InputOption::Text(const talvo::PluginFact* fact) const
{
    return Given() ? text_ : DefaultText(fact, input_.name);
}

double InputOption::Double(const talvo::PluginFact* fact) const
{
    return Given() ? DoubleOption(field(), text_) : DefaultInputs(fact).*input_.real;
}

int32_t InputOption::Int(const talvo::PluginFact* fact) const
{
    return Given() ? IntOption(field(), text_) : DefaultInputs(fact).*input_.integer;
}

InputOption MakeInputOption(const std::string& name)
{
    return InputOption(*FindInput(name)); // a name of the generated list: always found
}

FixedInputOptions::FixedInputOptions()
{
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (!r.isInteger && r.real != &talvo::CalcInputs::volume)
            options_.emplace_back(r);
}

void FixedInputOptions::Register(CLI::App& app)
{
    for (InputOption& o : options_)
        o.Register(app, MeaningsHelp(o.argument()));
}

std::vector<const InputOption*> FixedInputOptions::Options() const
{
    std::vector<const InputOption*> v;
    for (const InputOption& o : options_)
        v.push_back(&o);
    return v;
}

talvo::CalcInputs FixedInputOptions::Parse(const talvo::PluginFact* fact) const
{
    talvo::CalcInputs in = DefaultInputs(fact);
    for (const InputOption& o : options_)
        in.*o.input().real = o.Double(fact);
    return in;
}

void CurveOptions::Register(CLI::App& app, const std::string& volumeHelp,
                            const std::string& integerHelp)
{
    app.add_option("--volume", volume_, volumeHelp)->required();
    integer_.Register(app, integerHelp);
    fixed_.Register(app);
}

CurveSettings CurveOptions::Parse(const talvo::PluginFact* fact, size_t maxIntegers) const
{
    CurveSettings s;
    s.inputs = fixed_.Parse(fact);
    s.volumes = RangeOption("volume", volume_);
    if (integer_.Given())
        s.integers = IntListOption(integer_.field(), integer_.Text(fact), maxIntegers);
    else
        s.integers = {integer_.Int(fact)}; // the typed default

    return s;
}

Range CurveOptions::Span(const Range& volumes, const std::string& command, size_t points,
                         size_t maxPoints, size_t& count) const
{
    if (volumes.from == volumes.to)
        throw UsageError("--volume: " + Quoted(volume_) + " is one value; " + command +
                         " needs a range FROM:TO");
    const Grid g = MakeGrid("volume", volume_, volumes, points, maxPoints);
    count = g.count;
    return {g.from, g[g.count - 1], g.step};
}

} // namespace vdfhost
