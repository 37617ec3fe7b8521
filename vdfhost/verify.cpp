// vdfhost verify PLUGIN FILE: the plug-in against a golden table, bit for bit; exit status 1
// when any row differs.
#include "command.h"
#include "golden_file.h"
#include "output.h"

namespace vdfhost {
namespace {

class Verify : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", plugin_, "plug-in file")->required();
        app.add_option("FILE", golden_, "golden file")->required();
    }

    int Run() override
    {
        const std::unique_ptr<talvo::Plugin> p = LoadPlugin(plugin_);
        Output out("-");
        const size_t differ = VerifyGolden(*p, golden_, out.stream());
        out.Finish();
        return differ == 0 ? exitDone : exitFound;
    }

private:
    std::string plugin_, golden_;
};

} // namespace

extern const CommandEntry verifyCommand = {
    "verify", "compare a plug-in with a golden file",
    [] { return std::unique_ptr<Command>(new Verify); }};

} // namespace vdfhost
