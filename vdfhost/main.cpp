// vdfhost: loads volume-delay plug-ins through the platform loader and describes them, calls,
// sweeps, plots and checks their curves, evaluates tables of junctions, compares builds bit for
// bit (compare, golden and verify) and checks files against SHA256SUMS: one command a file,
// listed below.
//
// Exit status: 0 done (nothing found); 1 when check, verify, compare or check-sums found something;
// 2 a usage, file or plug-in error, reported as one line on standard error (command.h).
#include "command.h"
#include "command_line.h"
#include "console.h"
#include "numbers.h"
#include "suggest.h"
#include "talvo_version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cwchar>
#include <iostream>
#include <vector>

#ifdef _WIN32
#  include "open_file.h"
#endif

namespace vdfhost {

// The commands, in the order --help lists them; each is its own file and one line here.
#define VDFHOST_COMMANDS(X) \
    X(info)                 \
    X(calc)                 \
    X(sweep)                \
    X(plot)                 \
    X(check)                \
    X(golden)               \
    X(verify)               \
    X(table)                \
    X(fit)                  \
    X(compare)              \
    X(check_sums)

#define VDFHOST_DECLARE(name) extern const CommandEntry name##Command;
VDFHOST_COMMANDS(VDFHOST_DECLARE)
#undef VDFHOST_DECLARE

namespace {

#define VDFHOST_ENTRY(name) &name##Command,
const CommandEntry* const commands[] = {VDFHOST_COMMANDS(VDFHOST_ENTRY)};
#undef VDFHOST_ENTRY

// The one-line answer to a word that is no command: the commands it may be meant as (the
// library's did-you-mean policy, suggest.h), or the list.
std::string UnknownCommand(const std::string& word)
{
    std::vector<std::string> names;
    std::string list;
    for (const CommandEntry* c : commands) {
        names.push_back(c->name);
        list += (list.empty() ? "" : ", ") + std::string(c->name);
    }
    const std::vector<std::string> nearest = NearestWords(word, names);
    if (nearest.empty())
        return "unknown command " + Quoted(word) + "; the commands are " + list + " (vdfhost --help)";
    std::string meant;
    for (size_t k = 0; k < nearest.size(); ++k)
        meant += (k ? "' or '" : "") + nearest[k];
    return "unknown command " + Quoted(word) + "; did you mean '" + meant + "'?";
}

bool IsCommand(const std::string& word)
{
    for (const CommandEntry* c : commands)
        if (word == c->name)
            return true;
    return false;
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        throw UsageError("no command given (vdfhost --help)");
    if (argv[1][0] != '-' && !IsCommand(argv[1]))
        throw UsageError(UnknownCommand(argv[1]));

    CLI::App app{"vdfhost: loads Talvo volume-delay plug-ins; describes, calls, sweeps, plots and "
                 "checks them, evaluates tables of junctions and compares builds bit for bit"};
    app.require_subcommand(1);
    // Plug-in paths may start with '/' on every platform: no /option syntax.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "vdfhost " TALVO_VERSION ", " +
                                          talvo::KindText(talvo::NativeBinaryKind()) + " loader");
    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> registered;
    for (const CommandEntry* c : commands) {
        CLI::App* sub = app.add_subcommand(c->name, c->summary);
        registered.emplace_back(sub, c->make());
        registered.back().second->Register(*sub);
        registered.back().second->subcommand = sub;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        for (auto& [sub, command] : registered)
            if (sub->get_name() == argv[1]) {
                const std::string slip = CommandLineSlip(*sub, {argv + 2, argv + argc});
                throw UsageError(!slip.empty() ? slip : e.what() + SeeHelp(*sub));
            }
        throw UsageError(std::string(e.what()) + " (vdfhost --help)");
    }
    for (auto& [sub, command] : registered)
        if (sub->parsed())
            try {
                if (const std::string slip = SplitPath(*sub, {argv + 2, argv + argc}); !slip.empty())
                    throw UsageError(slip);
                return command->Run();
            } catch (const talvo::Refusal& r) {
                throw UsageError(Word(r, NamesOf(*sub)));
            }
    return exitMistake;
}

} // namespace

talvo::FieldNames NamesOf(const CLI::App& command)
{
    return [&command](const std::string& field) {
        const std::string flag = "--" + field;
        for (const CLI::Option* o : command.get_options())
            if (o->check_lname(field) && !o->get_lnames().empty())
                return "--" + o->get_lnames().front();
        return flag;
    };
}

std::unique_ptr<talvo::Plugin> LoadPlugin(const std::string& path)
{
    talvo::LoadFault fault;
    std::unique_ptr<talvo::Plugin> p = talvo::Plugin::Load(PluginPath(path), fault);
    if (!p)
        throw UsageError(talvo::FaultMessage(fault));
    return p;
}

} // namespace vdfhost

namespace {

int Main(int argc, char** argv)
{
    vdfhost::UseConsoleText();
    try {
        return vdfhost::Run(argc, argv);
    } catch (const std::exception& e) {
        std::cout << std::flush;
        std::cerr << "vdfhost: " << talvo::Escaped(e.what()) << "\n"; // one line, whatever it quotes
        return vdfhost::exitMistake;
    }
}

} // namespace

#ifdef _WIN32
// The arguments in UTF-8, as every path is read: the C runtime hands them over in UTF-16
// (-municode), whatever the system's code page.
int wmain(int argc, wchar_t** wide)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(talvo::Narrowed(wide[i], static_cast<int>(std::wcslen(wide[i]))));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return Main(argc, argv.data());
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
