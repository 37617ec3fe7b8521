// vdfhost info PLUGIN...: identity, interface version, flags, build and exports of each file, its
// SHA-256 and, for a DLL, its version resource; for a file this build cannot load, what it is and
// which vdfhost loads it.
#include "command.h"
#include "file_description.h"
#include "output.h"

#include <iostream>

namespace vdfhost {
namespace {

// The loader refuses a file that lacks any of the exports: a plug-in described has them all.
#define VDFHOST_COUNT_EXPORT(type, name, params) +1
constexpr int exportCount = 0 TALVO_FOR_EACH_EXPORT(VDFHOST_COUNT_EXPORT);
#undef VDFHOST_COUNT_EXPORT

void Describe(const talvo::Plugin& p, std::ostream& out)
{
    const talvo::Exports& e = p.exports();
    out << p.path() << "\n"
        << "  identifier         " << p.id() << "\n"
        << "  name               " << p.name() << "\n"
        << "  interface version  " << e.GetInterfaceVersion() << "\n"
        << "  IsThreadSafe       " << (e.IsThreadSafe() ? "true" : "false") << "\n"
        << "  DependsOnTSys      " << (e.DependsOnTSys() ? "true" : "false") << "\n"
        << "  build              " << p.build() << "\n"
        << "  exports            ";
    const char* gap = "";
#define VDFHOST_LIST_EXPORT(type, name, params) out << gap << #name, gap = " ";
    TALVO_FOR_EACH_EXPORT(VDFHOST_LIST_EXPORT)
#undef VDFHOST_LIST_EXPORT
    out << " (all " << exportCount << ")\n";
    DescribeFile(p, out);
}

class Info : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("PLUGIN", paths_, "plug-in files")->required();
    }

    // Every file is described; one that cannot be loaded is reported and makes the status 2.
    int Run() override
    {
        Output out("-");
        int status = exitDone;
        for (const std::string& path : paths_) {
            talvo::LoadFault fault;
            const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(path, fault);
            if (!p) {
                out.stream().flush();
                std::cerr << "vdfhost: " << talvo::FaultMessage(fault) << "\n";
                status = exitMistake;
                continue;
            }
            Describe(*p, out.stream());
        }
        out.Finish();
        return status;
    }

private:
    std::vector<std::string> paths_;
};

} // namespace

extern const CommandEntry infoCommand = {
    "info", "identity, flags, build, exports, SHA-256 and version resource of plug-ins",
    [] { return std::unique_ptr<Command>(new Info); }};

} // namespace vdfhost
