// vdfhost golden PLUGIN -o FILE: a boundary-rich table of inputs and this build's exact results.
#include "command.h"
#include "golden_file.h"
#include "output.h"

namespace vdfhost {
namespace {

class Golden : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        app.add_option("-o,--output", output_, "golden file")->required();
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        Output out(output_, {plugin_});
        WriteGolden(*p, out.stream());
        out.Finish();
        return exitDone;
    }

private:
    std::string plugin_, output_;
};

} // namespace

extern const CommandEntry goldenCommand = {
    "golden", "write a table of inputs and exact results",
    [] { return std::unique_ptr<Command>(new Golden); }};

} // namespace vdfhost
