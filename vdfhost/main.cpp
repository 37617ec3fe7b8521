// vdfhost: loads volume-delay plug-ins through the platform loader and describes them, calls,
// sweeps, plots and checks their curves, evaluates tables of junctions, compares builds bit for
// bit (compare, golden and verify) and checks files against SHA256SUMS: one command a file,
// listed below.
//
// Exit status: 0 done (nothing found); 1 when check, verify, compare or check-sums found something;
// 2 a usage, file or plug-in error, reported as one line on standard error (command.h).
#include "command.h"
#include "console.h"
#include "numbers.h"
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

// Edits (insert, delete, replace, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The one-line answer to a word that is no command: the nearest command within two edits, or
// the only one it begins, or the list.
std::string UnknownCommand(const std::string& word)
{
    std::string nearest, list;
    size_t best = 3, prefixOf = 0;
    for (const CommandEntry* c : commands) {
        const size_t d = EditDistance(word, c->name);
        if (d < best) {
            best = d;
            nearest = c->name;
        }
        if (!word.empty() && std::string(c->name).compare(0, word.size(), word) == 0 &&
            prefixOf++ == 0 && nearest.empty())
            nearest = c->name;
        list += (list.empty() ? "" : ", ") + std::string(c->name);
    }
    if (prefixOf > 1 && best > 2)
        nearest.clear();
    if (!nearest.empty())
        return "unknown command " + Quoted(word) + "; did you mean '" + nearest + "'?";
    return "unknown command " + Quoted(word) + "; the commands are " + list + " (vdfhost --help)";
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
        throw UsageError(std::string(e.what()) + " (vdfhost --help)");
    }
    for (auto& [sub, command] : registered)
        if (sub->parsed())
            return command->Run();
    return exitMistake;
}

} // namespace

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
