// One vdfhost command: it registers its own options on its CLI11 subcommand and runs once they
// are parsed. main.cpp lists the commands; each lives in its own file.
#ifndef VDFHOST_COMMAND_H
#define VDFHOST_COMMAND_H

#include "library.h"
#include "plugin.h"
#include "refusal.h"
#include "usage_error.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace vdfhost {

// Exit statuses. exitFound is returned by the commands that look for something: check (a jump,
// fall, NaN, infinity or out-of-range stretch), verify and compare (a result that differs),
// check-sums (a file that differs or is missing), table --expect (a row that differs) and fit (a
// parameter not determined, a solver that did not converge). info,
// calc, sweep, plot, golden and table otherwise return exitDone or exitMistake only. exitMistake is a usage, file or plug-in error, reported in
// one line on standard error (info: a file it could not load, after describing the others).
constexpr int exitDone = 0, exitFound = 1, exitMistake = 2;

class Command {
public:
    virtual ~Command() = default;
    // Adds the command's positionals and options to its subcommand.
    virtual void Register(CLI::App& app) = 0;
    // After a successful parse; returns the exit status or throws UsageError or a Refusal.
    virtual int Run() = 0;
    // The command's subcommand, once registered: its options name the library's fields.
    const CLI::App* subcommand = nullptr;
};

// The library's fields as a command's options name them: "volume" is "--volume"; an alias
// ("t0") is named by its option's first name ("--base-time").
talvo::FieldNames NamesOf(const CLI::App& command);

struct CommandEntry {
    const char* name;
    const char* summary; // one line for --help
    std::unique_ptr<Command> (*make)();
};

// Loads a plug-in or throws UsageError with the loader's one-line reason. `path` may be a
// plug-in's identifier or name instead (PluginPath).
std::unique_ptr<talvo::Plugin> LoadPlugin(const std::string& path);
// The file `word` names: itself, or for a plug-in's identifier or name that is no file the file
// of this build beside vdfhost's own plug-ins (said on standard error); a UsageError naming the
// folders looked in when it is in none.
std::string PluginPath(const std::string& word);

} // namespace vdfhost

#endif
