// vdfhost info PLUGIN...: identity, interface version, flags, build and exports of each file, its
// SHA-256 and, for a DLL, its version resource; for a file this build cannot load, what it is and
// which vdfhost loads it.
#include "command.h"
#include "file_description.h"
#include "output.h"

#include <iostream>

namespace vdfhost {
namespace {

void Describe(const talvo::Plugin& p, std::ostream& out)
{
    const talvo::Exports& e = p.exports();
    out << p.path() << "\n"
        << "  identifier         " << p.id() << "\n"
        << "  name               " << p.name() << "\n"
        << "  interface version  " << e.GetInterfaceVersion() << "\n"
        << "  IsThreadSafe       " << (e.IsThreadSafe() ? "true" : "false") << "\n"
        << "  DependsOnTSys      " << (e.DependsOnTSys() ? "true" : "false") << "\n"
        << "  build              " << talvo::KindText(talvo::ReadBinaryKind(p.path())) << "\n"
        << "  exports            ";
    int found = 0;
#define VDFHOST_LIST_EXPORT(type, name, params) out << (found++ ? " " : "") << #name;
    TALVO_FOR_EACH_EXPORT(VDFHOST_LIST_EXPORT)
#undef VDFHOST_LIST_EXPORT
    out << " (all " << found << ")\n";
    DescribeFile(p.path(), out);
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
            std::string error;
            const std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(path, error);
            if (!p) {
                out.stream().flush();
                std::cerr << "vdfhost: " << error << "\n";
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
