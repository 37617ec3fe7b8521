// vdfhost table [PLUGIN] INPUT.csv [-o OUTPUT.csv]: a modeller's table of junctions evaluated
// row by row, every input column kept and impedance and status added (junction_table.h).
#include "command.h"
#include "junction_table.h"
#include "numbers.h"
#include "open_file.h"
#include "option_words.h"
#include "output.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#  include <io.h>
#  define VDFHOST_ISATTY(f) _isatty(_fileno(f))
#else
#  include <sys/stat.h>
#  include <unistd.h>
#  define VDFHOST_ISATTY(f) isatty(fileno(f))
#endif

namespace vdfhost {
namespace {

bool IsDirectory(const std::string& path)
{
#ifdef _WIN32
    const DWORD a = GetFileAttributesW(talvo::Widened(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

// The table, opened for reading, or a UsageError naming it.
std::FILE* OpenTable(const std::string& path)
{
    if (IsDirectory(path))
        throw UsageError(Quoted(path) + " is a directory, not a table");
    std::FILE* input = talvo::OpenPath(path, "rb");
    if (!input)
        throw UsageError("cannot read " + Quoted(path) + ": " + talvo::WhyNot(errno));
    return input;
}

// On a terminal: "vdfhost table: 1200000 rows" every half second, erased at the end.
class ProgressLine {
public:
    void operator()(size_t rows, bool last)
    {
        if (last) {
            if (shown_)
                std::cerr << "\r" << std::string(40, ' ') << "\r" << std::flush;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(500))
            return;
        last_ = now;
        shown_ = true;
        std::cerr << "\rvdfhost table: " << Counted(rows, "row") << std::flush;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    bool shown_ = false;
};

class TableCommand : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("ARGS", args_, "[PLUGIN] INPUT.csv: a plug-in file (or --plugin) and the table")
            ->required()
            ->expected(1, 2);
        app.add_option("--plugin", plugins_,
                       "a plug-in file; repeat it for several (a plugin column picks each row's)")
            ->allow_extra_args(false);
        app.add_option("--map", settings_.maps, "ARGUMENT=COLUMN: the column that feeds an argument")
            ->allow_extra_args(false);
        app.add_option("--set", settings_.sets, "ARGUMENT=VALUE for an argument without a column")
            ->allow_extra_args(false);
        app.add_flag("--keep-going", settings_.keepGoing,
                     "mark a row with bad input bad_input and go on, instead of stopping (exit status 1)");
        app.add_flag("--bits", settings_.bits, "add impedance_bits, the result's 64 bits");
        app.add_flag("--explain", settings_.explain,
                     "add the values the plug-in forms on the way to the result (entry capacity, "
                     "saturation, ...), a column each");
        app.add_option("--decimal", decimal_,
                       "\".\" or \",\": the decimal mark of the file's numbers (default: what its cells show)");
        app.add_option("--thousands", thousands_,
                       "NONE, \".\", \",\" or space: the file's thousands mark (default: what its cells show)");
        app.add_option("--encoding", encoding_,
                       "utf-8, windows-1252 or utf-16: the file's encoding (default: UTF-8, else "
                       "Windows-1252 where its bytes are no UTF-8, UTF-16 after FF FE)");
        app.add_option("--delimiter", delimiter_,
                       "\",\", \";\", \"|\" or tab: what separates the fields (default: what the header holds most of)");
        app.add_option("--expect", settings_.expect,
                       "COLUMN: another program's results for the rows, checked against the plug-in's")
            ->allow_extra_args(false);
        app.add_option("-o,--output", output_, "CSV file (default: standard output)");
    }

    int Run() override
    {
        std::vector<std::string> paths = plugins_;
        if (args_.size() == 2)
            paths.insert(paths.begin(), args_.front());
        if (paths.empty())
            throw UsageError("table: which plug-in? vdfhost table PLUGIN INPUT.csv, or --plugin PLUGIN");
        std::vector<std::unique_ptr<talvo::Plugin>> loaded;
        std::vector<const talvo::Plugin*> plugins;
        for (const std::string& path : paths) {
            loaded.push_back(LoadPlugin(path));
            plugins.push_back(loaded.back().get());
        }
        NotationFromOptions(settings_.notation, decimal_, thousands_, delimiter_);
        if (!encoding_.empty())
            settings_.encoding = EncodingOption(encoding_);
        settings_.inputName = args_.back();
        std::FILE* input = OpenTable(settings_.inputName);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(input, std::fclose);
        if (VDFHOST_ISATTY(stderr) != 0)
            settings_.onProgress = ProgressLine();
        settings_.console = (output_.empty() || output_ == "-") && VDFHOST_ISATTY(stdout) != 0;
        Output out(output_, {settings_.inputName});
        TableOutcome outcome;
        try {
            outcome = EvaluateTable(plugins, input, settings_, out.stream());
        } catch (const talvo::Refusal& r) {
            throw UsageError(OptionWords(r));
        }
        out.Finish();
        for (const std::string& note : outcome.notes)
            std::cerr << "vdfhost table: " << OptionWords(note) << "\n";
        // A row marked bad_input (--keep-going) is a result the modeller must look at.
        return outcome.differing || outcome.badInput ? exitFound : exitDone;
    }

private:
    std::vector<std::string> args_, plugins_;
    std::string output_, decimal_, thousands_, delimiter_, encoding_;
    TableSettings settings_;
};

} // namespace

extern const CommandEntry tableCommand = {
    "table", "evaluate a table of junctions, one row in and one row out",
    [] { return std::unique_ptr<Command>(new TableCommand); }};

} // namespace vdfhost
