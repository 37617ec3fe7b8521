// What a modeller mistyped on a command's line, said in vdfhost's words where CLI11 refuses
// it: an option the command does not have (with the nearest it does have), a path with spaces
// typed without quotes (its pieces taken for more files than the command takes).
#ifndef VDFHOST_COMMAND_LINE_H
#define VDFHOST_COMMAND_LINE_H

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vdfhost {

// " (see 'vdfhost calc --help')": how every refusal of a command's line ends.
std::string SeeHelp(const CLI::App& command);

// The slip in `args` (the words after the command's name), ending in SeeHelp; empty when it is
// none of these.
std::string CommandLineSlip(const CLI::App& command, const std::vector<std::string>& args);

// After a parse CLI11 accepted: a word that names no file where it and the words after it,
// joined by spaces, name one ('C:\Meine' 'Daten\t.csv'), said, ending in SeeHelp; else empty.
std::string SplitPath(const CLI::App& command, const std::vector<std::string>& args);

} // namespace vdfhost

#endif
