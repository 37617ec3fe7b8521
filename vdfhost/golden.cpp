// vdfhost golden PLUGIN -o FILE [--rows N]: this build's results on the dense input set, as a
// dense golden file (dense_golden.h).
#include "command.h"
#include "dense_golden.h"
#include "golden_file.h"
#include "numbers.h"
#include "output.h"

namespace vdfhost {
namespace {

class Golden : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        app.add_option("-o,--output", output_, "golden file")->required();
        app.add_option("--rows", rows_, "rows of the dense input set")->capture_default_str();
    }

    int Run() override
    {
        int32_t rows = 0;
        if (!ParseInt32(rows_, rows) || rows < 1)
            throw UsageError("--rows: '" + rows_ + "' is not a positive number of rows");
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        Output out(output_, {plugin_});
        WriteGolden(*p, static_cast<uint64_t>(rows), out.stream());
        out.Finish();
        return exitDone;
    }

private:
    std::string plugin_, output_, rows_ = std::to_string(kDefaultGoldenRows);
};

} // namespace

extern const CommandEntry goldenCommand = {
    "golden", "write this build's results on a dense set of inputs, for verify",
    [] { return std::unique_ptr<Command>(new Golden); }};

} // namespace vdfhost
