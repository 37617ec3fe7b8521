// vdfhost fit PLUGIN OBSERVED.csv --fit J,t0: the model parameters that reproduce observed
// impedances, with their standard errors and 95% intervals (fit.h), from a table of junctions
// read as `vdfhost table` reads one (observations.h).
#include "command.h"
#include "fit_chart.h"
#include "fit_options.h"
#include "numbers.h"
#include "observations.h"
#include "open_file.h"
#include "option_words.h"
#include "output.h"
#include "plugin_facts.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

namespace vdfhost {
namespace {

double PluginCalc(const talvo::CalcInputs& in, const void* plugin)
{
    return static_cast<const talvo::Plugin*>(plugin)->calc(in);
}

class FitCommand : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        app.add_option("OBSERVED", input_, "CSV file of observations: the junctions' columns, "
                                           "a volume and the observed impedance")->required();
        app.add_option("--fit", fit_, "the arguments to fit, e.g. J,t0 (Calc's names or the plug-in's)")
            ->required()->allow_extra_args(false);
        app.add_option("--observed", settings_.observed, "the observed impedance's column")->capture_default_str();
        app.add_option("--weight", settings_.weight, "a column of weights (default: every row 1)");
        app.add_option("--bounds", bounds_, "NAME=FROM:TO for a fitted argument (default: its domain)")
            ->allow_extra_args(false);
        app.add_option("--map", settings_.maps, "ARGUMENT=COLUMN: the column that feeds an argument")
            ->allow_extra_args(false);
        app.add_option("--set", settings_.sets,
                       "ARGUMENT=VALUE for an argument without a column; a fitted one's start")
            ->allow_extra_args(false);
        app.add_option("--decimal", decimal_, ". or ,: the decimal mark of the file's numbers");
        app.add_option("--thousands", thousands_, "NONE, '.', ',' or ' ': the file's thousands mark");
        app.add_option("--delimiter", delimiter_, "',', ';', '|' or tab: what separates the fields");
        app.add_option("--encoding", encoding_,
                       "utf-8, windows-1252 or utf-16: the file's encoding (default: as vdfhost table finds it)");
        app.add_flag("--json", json_, "the result as one JSON object on standard output");
        app.add_option("-o,--output", residuals_, "CSV file: every row with fitted, residual, status and reason");
        app.add_option("--plot", plot_, "SVG file: observed against fitted, and the residuals against volume");
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> plugin = LoadPlugin(plugin_);
        const talvo::PluginFact* fact = plugin->fact();
        NotationFromOptions(settings_.notation, decimal_, thousands_, delimiter_);
        if (!encoding_.empty())
            settings_.encoding = EncodingOption(encoding_);
        // The names first, so that a mistake in them is told before the file is read.
        for (const FitParameter& f : FitParameters(fact, fit_, bounds_, DefaultInputs(fact)))
            settings_.fitted.push_back(f.input);
        settings_.inputName = input_;
        std::FILE* file = talvo::OpenPath(input_, "rb");
        if (!file)
            throw UsageError("cannot read " + Quoted(input_) + ": " + talvo::WhyNot(errno));
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
        ObservationTable table;
        FitResult result;
        std::vector<FitParameter> parameters;
        try {
            table = ReadObservations(plugin->id(), plugin->name(), file, settings_);
            parameters = FitParameters(fact, fit_, bounds_, table.binding.base);
            const FitModel model{PluginCalc, plugin.get(), fact, table.binding.readsBaseTime};
            result = FitObservations(table, model, parameters);
        } catch (const talvo::Refusal& r) {
            throw UsageError(OptionWords(r));
        }
        Write(*plugin, table, parameters, result);
        std::cerr << "vdfhost fit: " << Worded(table.notation.Statement(input_), NamesOf(*subcommand)) << "\n";
        for (const std::string& note : table.notes)
            std::cerr << "vdfhost fit: " << OptionWords(note) << "\n";
        std::string starts;
        for (const FitParameter& f : parameters)
            if (!f.isInteger())
                starts += (starts.empty() ? "" : ", ") + f.alias + " from " + Shortest(f.start);
        if (!starts.empty())
            std::cerr << "vdfhost fit: the fit starts " << starts << "\n";
        return exitDone;
    }

private:
    // The files first, each complete or not at all, then standard output.
    void Write(const talvo::Plugin& plugin, const ObservationTable& table,
               const std::vector<FitParameter>& parameters, const FitResult& result) const
    {
        std::optional<Output> residuals, plot;
        if (!residuals_.empty()) {
            residuals.emplace(residuals_, std::vector<std::string>{input_, plugin_});
            WriteResiduals(table, result, residuals->stream());
        }
        if (!plot_.empty()) {
            plot.emplace(plot_, std::vector<std::string>{input_, plugin_});
            WriteFitChart(plugin.id(), table, result, plot->stream());
        }
        if (residuals)
            residuals->Finish();
        if (plot)
            plot->Finish();
        std::cout << (json_ ? FitJson(plugin.id(), parameters, result)
                            : FitText(parameters, result, ResultUnit(plugin.fact())));
    }

    std::string plugin_, input_, decimal_, thousands_, delimiter_, encoding_, residuals_, plot_;
    std::vector<std::string> fit_, bounds_;
    bool json_ = false;
    ObservationSettings settings_;
};

} // namespace

extern const CommandEntry fitCommand = {
    "fit", "fit model parameters to observed impedances, with standard errors and 95% intervals",
    [] { return std::unique_ptr<Command>(new FitCommand); }};

} // namespace vdfhost
