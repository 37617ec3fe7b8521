// vdfhost fit PLUGIN OBSERVED.csv --fit J,t0: the model parameters that reproduce observed
// impedances, with their standard errors and 95% intervals (fit.h), from a table of junctions
// read as `vdfhost table` reads one (observations.h).
#include "command.h"
#include "fit_chart.h"
#include "fit_options.h"
#include "fit_request.h"
#include "numbers.h"
#include "observations.h"
#include "open_file.h"
#include "option_words.h"
#include "output.h"
#include "plugin_facts.h"
#include "refusal.h"
#include "typed_value.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vdfhost {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double PluginCalc(const talvo::CalcInputs& in, const void* plugin)
{
    return static_cast<const talvo::Plugin*>(plugin)->calc(in);
}

// The items of options that may hold several, comma-separated.
std::vector<std::string> Items(const std::vector<std::string>& lists)
{
    std::vector<std::string> items;
    for (const std::string& list : lists)
        for (size_t from = 0; from <= list.size();) {
            const size_t comma = std::min(list.find(',', from), list.size());
            if (const std::string item(talvo::Trimmed(std::string_view(list).substr(from, comma - from)));
                !item.empty())
                items.push_back(item);
            from = comma + 1;
        }
    return items;
}

// A fit request's field by its option: every field is the option of its name. (Kept here until
// vdfhost words every refusal of the library in one place.)
std::string OptionOf(const std::string& field)
{
    std::string option = "--" + field;
    std::replace(option.begin(), option.end(), '_', '-'); // "f_scale": --f-scale
    return option;
}

// The refusal in vdfhost's words. A bound's own fault (one of an argument the fit fits, its
// numbers wrong for it) shows the bound as typed without quotes, as vdfhost always has.
std::string Worded(const talvo::Refusal& r)
{
    if (r.field != "bounds" || r.argument.empty() || r.reason.find("{fit}") != std::string::npos)
        return talvo::Word(r, OptionOf);
    talvo::Refusal bare = r;
    bare.field.clear();
    bare.value.clear();
    return "--bounds " + r.value + ": " + talvo::Word(bare, OptionOf);
}

// "--bounds NAME=FROM:TO" as a request's bound. A range that does not read is told after the
// names are checked, as the names come first; `late` keeps the first such refusal.
talvo::FitBound BoundOf(const std::string& item, std::optional<UsageError>& late)
{
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("--bounds " + Quoted(item) + ": write NAME=FROM:TO");
    talvo::FitBound b{item.substr(0, eq), -infinity, infinity, item};
    try {
        const Range r = RangeOption("--bounds " + item, item.substr(eq + 1));
        if (r.step != 0.0)
            throw UsageError("--bounds " + item + ": write NAME=FROM:TO");
        b.lo = r.from;
        b.hi = r.to;
    } catch (const UsageError& e) {
        if (!late)
            late.emplace(e);
    }
    return b;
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
        app.add_option("--bounds", bounds_, "NAME=FROM:TO for a fitted argument (default: the plug-in "
                                            "list's: its domain, T above 0, J 0 or more)")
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
        app.add_option("--loss", loss_, "linear, soft_l1, huber or cauchy: the loss rho(z) of "
                                        "z = (residual / F)^2 that the fit minimises (default: linear)");
        app.add_option("--f-scale", fScale_, "F: the robust loss's scale, the residual where it "
                                             "departs from least squares (default: 1)");
        app.add_option("--intervals", intervals_, "wald or profile: the 95% intervals, by the "
                                                  "standard error or by the profiled sum of squares (F test)");
        app.add_option("--cluster", cluster_, "COLUMN of each row's cluster (its junction): cluster-robust "
                                              "standard errors and intervals, Student's t with clusters - 1 "
                                              "degrees of freedom");
        app.add_option("--bootstrap", bootstrap_, "N resamples of the clusters (of the rows without --cluster), "
                                                  "each refitted: percentile 95% intervals");
        app.add_option("--seed", seed_, "S: the bootstrap's seed (default 0); the same S, the same intervals "
                                        "on every target");
        app.add_flag("--json", json_, "the result as one JSON object on standard output");
        app.add_option("-o,--output", residuals_, "CSV file: every row with fitted, residual, status and reason");
        app.add_option("--plot", plot_, "SVG file: observed against fitted, and the residuals against volume");
    }

    int Run() override
    {
        try {
            return Fit();
        } catch (const talvo::Refusal& r) {
            throw UsageError(Worded(r));
        }
    }

private:
    // The request from the options: the fitted names, the bounds as numbers, the reading.
    talvo::FitRequest Request() const
    {
        talvo::FitRequest q;
        q.fit = Items(fit_);
        std::optional<UsageError> late;
        for (const std::string& item : Items(bounds_))
            q.bounds.push_back(BoundOf(item, late));
        if (late) {
            FitParameters(plugin_fact_, q, DefaultInputs(plugin_fact_)); // the names' refusals first
            throw *late;
        }
        for (const std::string& item : settings_.sets)
            q.fixed.push_back({item.substr(0, item.find('=')), 0.0, item});
        for (const std::string& item : settings_.maps)
            q.reading.columns.push_back({item.substr(0, item.find('=')), "", item});
        q.reading.observed = settings_.observed;
        q.reading.weight = settings_.weight;
        q.cluster.column = cluster_;
        q.bootstrap = bootstrap_;
        q.seed = seed_;
        NotationFromOptions(q.reading.notation, decimal_, thousands_, delimiter_);
        if (!loss_.empty())
            q.method.loss = talvo::FitLossOf(loss_);
        if (!fScale_.empty())
            q.method.fScale = talvo::FitScaleOf(talvo::DoubleOption("f_scale", fScale_), fScale_);
        if (!intervals_.empty())
            q.method.intervals = talvo::FitIntervalsOf(intervals_);
        return q;
    }

    int Fit()
    {
        const std::unique_ptr<talvo::Plugin> plugin = LoadPlugin(plugin_);
        const talvo::PluginFact* fact = plugin_fact_ = plugin->fact();
        const talvo::FitRequest request = Request();
        // The names first, so that a mistake in them is told before the file is read.
        ObservationSettings settings =
            ReadingOf(request, FitParameters(fact, request, DefaultInputs(fact)), input_);
        if (!encoding_.empty())
            settings.encoding = EncodingOption(encoding_);
        std::FILE* file = talvo::OpenPath(input_, "rb");
        if (!file)
            throw UsageError("cannot read " + Quoted(input_) + ": " + talvo::WhyNot(errno));
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
        const ObservationTable table = ReadObservations(plugin->id(), plugin->name(), file, settings);
        const std::vector<FitParameter> parameters = FitParameters(fact, request, table.binding.base);
        const FitModel model{PluginCalc, plugin.get(), fact, table.binding.readsBaseTime};
        FitResult result = FitObservations(table, model, parameters, {}, request.method, talvo::InferenceOf(request));
        for (std::string& finding : result.findings)
            finding = talvo::Worded(finding, OptionOf);
        Write(*plugin, table, parameters, result);
        std::cerr << "vdfhost fit: " << talvo::Worded(table.notation.Statement(input_), NamesOf(*subcommand)) << "\n";
        for (const std::string& note : table.notes)
            std::cerr << "vdfhost fit: " << OptionWords(note) << "\n";
        std::string starts;
        for (const FitParameter& f : parameters)
            if (!f.isInteger())
                starts += (starts.empty() ? "" : ", ") + f.alias + " from " + Shortest(f.start);
        if (!starts.empty())
            std::cerr << "vdfhost fit: the fit starts " << starts << "\n";
        std::string physics;
        for (const FitParameter& f : parameters)
            if (const talvo::ArgumentFact* a = FindArgument(fact, f.input->name); a && a->fitBound && f.lo == a->fitLow)
                physics += (physics.empty() ? "" : ", ") + f.alias + " " + a->fitBound;
        if (!physics.empty())
            std::cerr << "vdfhost fit: the fit keeps " << physics << " (the plug-in list's bounds; --bounds replaces them)\n";
        const bool unsound = result.fitStatus == talvo::FitStatus::notDetermined ||
                             result.fitStatus == talvo::FitStatus::failed;
        return unsound ? exitFound : exitDone;
    }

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
            WriteFitChart(plugin.id(), table, parameters, result, plot->stream());
        }
        if (residuals)
            residuals->Finish();
        if (plot)
            plot->Finish();
#ifdef _WIN32
        // The JSON's lines end in LF alone on every target, also through a pipe or into a file.
        if (json_) {
            std::cout << std::flush;
            _setmode(_fileno(stdout), _O_BINARY);
        }
#endif
        std::cout << (json_ ? FitJson(plugin.id(), parameters, result)
                            : FitText(parameters, result, ResultUnit(plugin.fact())));
    }

    std::string plugin_, input_, decimal_, thousands_, delimiter_, encoding_, residuals_, plot_, cluster_;
    std::string loss_, fScale_, intervals_;
    size_t bootstrap_ = 0;
    uint64_t seed_ = 0;
    std::vector<std::string> fit_, bounds_;
    bool json_ = false;
    ObservationSettings settings_; // the options of the table's reading, as typed
    const talvo::PluginFact* plugin_fact_ = nullptr;
};

} // namespace

extern const CommandEntry fitCommand = {
    "fit", "fit model parameters to observed impedances, with standard errors and 95% intervals",
    [] { return std::unique_ptr<Command>(new FitCommand); }};

} // namespace vdfhost
