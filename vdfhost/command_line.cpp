#include "command_line.h"

#include "library.h"
#include "open_file.h"
#include "quoted.h"
#include "suggest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vdfhost {

std::string SeeHelp(const CLI::App& command)
{
    return " (see 'vdfhost " + command.get_name() + " --help')";
}

namespace {

const CLI::Option* OptionOf(const CLI::App& command, const std::string& word)
{
    for (const CLI::Option* o : command.get_options())
        if (!o->get_positional() && o->check_name(word))
            return o;
    return nullptr;
}

std::string UnknownOption(const CLI::App& command, const std::string& typed)
{
    std::vector<std::string> names; // without their dashes, so that a name's letters decide
    for (const CLI::Option* o : command.get_options())
        for (const std::string& n : o->get_lnames())
            names.push_back(n);
    std::string message = "unknown option " + Quoted(typed);
    if (typed.size() > 2 && typed[1] == '-')
        if (const std::vector<std::string> meant = NearestWords(typed.substr(2), names); !meant.empty()) {
            std::string all;
            for (size_t k = 0; k < meant.size(); ++k)
                all += (k ? "' or '--" : "") + meant[k];
            message += "; did you mean '--" + all + "'?";
        }
    return message + SeeHelp(command);
}

// A word that names a file or folder, or a piece of one: a folder separator, a drive ("C:"),
// an extension of up to four characters with a letter (".csv", ".dll"; "2.5" is a number).
bool PathLike(const std::string& w)
{
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (w.find('/') != std::string::npos || w.find('\\') != std::string::npos ||
        (w.size() >= 2 && letter(w[0]) && w[1] == ':'))
        return true;
    const size_t dot = w.rfind('.');
    return dot != std::string::npos && dot > 0 && w.size() - dot >= 2 && w.size() - dot <= 5 &&
           std::any_of(w.begin() + static_cast<std::ptrdiff_t>(dot), w.end(), letter);
}

// A file of that UTF-8 name, looked up without opening it (the loader opens a plug-in once).
bool Exists(const std::string& path)
{
#ifdef _WIN32
    const std::filesystem::path p(talvo::Widened(path));
#else
    const std::filesystem::path p(path);
#endif
    std::error_code e;
    return std::filesystem::is_regular_file(p, e);
}

// The pieces joined again: the first run of neighbouring words that names a file; else, past
// the leading words that name files, the rest as the one word left to take; empty when neither.
std::string Joined(const std::vector<std::string>& words, size_t takes)
{
    for (size_t from = 0; from < words.size(); ++from) {
        std::string path = words[from];
        for (size_t to = from + 1; to < words.size(); ++to) {
            path += " " + words[to];
            if (Exists(path))
                return path;
        }
    }
    size_t files = 0;
    while (files < words.size() && Exists(words[files]))
        ++files;
    if (files + 1 != takes || files + 1 >= words.size())
        return {};
    std::string rest;
    for (size_t i = files; i < words.size(); ++i)
        rest += (rest.empty() ? "" : " ") + words[i];
    return rest;
}

std::string PathWithSpaces(const CLI::App& command, const std::vector<std::string>& words)
{
    size_t takes = 0, needs = 0;
    std::string names;
    for (const CLI::Option* o : command.get_options())
        if (o->get_positional()) {
            takes += static_cast<size_t>(o->get_items_expected_max());
            needs += o->get_required() ? static_cast<size_t>(o->get_items_expected_min()) : 0;
            names += (names.empty() ? "" : " ") + o->get_name();
        }
    // Pieces of a path: a word that names no file, followed by a piece of a path.
    bool cut = false;
    for (size_t i = 0; i + 1 < words.size(); ++i)
        cut = cut || (!Exists(words[i]) && PathLike(words[i + 1]));
    if (words.size() <= takes || !cut)
        return {};
    std::string message = command.get_name() + " takes " +
                          (needs == takes ? "" : "at most ") + std::to_string(takes) +
                          (takes == 1 ? " argument" : " arguments") +
                          " (" + names + ") but was given " + std::to_string(words.size()) + ":";
    for (const std::string& w : words)
        message += " " + Quoted(w);
    message += "; a path with spaces needs double quotes";
    if (const std::string path = Joined(words, takes); !path.empty())
        message += ": \"" + talvo::Escaped(path) + "\"";
    return message + SeeHelp(command);
}

// "-x", "--name", "--name=value"; not "-", "-5" or "-.5", which are values.
bool IsOptionWord(const std::string& a)
{
    return a.size() >= 2 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1])) &&
           a[1] != '.';
}

// The words of `args` that are no option nor an option's value; `unknown` the first option
// the command does not have, if any.
std::vector<std::string> Positionals(const CLI::App& command, const std::vector<std::string>& args,
                                     std::string& unknown)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (!IsOptionWord(a)) {
            words.push_back(a);
            continue;
        }
        const std::string name = a.substr(0, a.find('='));
        const CLI::Option* o = OptionOf(command, name);
        if (!o) {
            if (unknown.empty())
                unknown = name;
            continue;
        }
        // Its values: the words up to the next option, as many as it takes at once.
        const int values = o->get_items_expected_max() == 0 ? 0
                           : o->get_allow_extra_args()   ? o->get_items_expected_max()
                                                         : std::max(o->get_type_size_max(), 1);
        if (name.size() == a.size())
            for (int n = 0; n < values && i + 1 < args.size() && !IsOptionWord(args[i + 1]); ++n)
                ++i;
    }
    return words;
}

} // namespace

std::string CommandLineSlip(const CLI::App& command, const std::vector<std::string>& args)
{
    std::string unknown;
    const std::vector<std::string> words = Positionals(command, args, unknown);
    return !unknown.empty() ? UnknownOption(command, unknown) : PathWithSpaces(command, words);
}

std::string SplitPath(const CLI::App& command, const std::vector<std::string>& args)
{
    std::string unknown;
    const std::vector<std::string> words = Positionals(command, args, unknown);
    for (size_t from = 0; from + 1 < words.size(); ++from) {
        if (Exists(words[from]))
            continue;
        std::string path = words[from];
        for (size_t to = from + 1; to < words.size(); ++to) {
            path += " " + words[to];
            if (Exists(path))
                return Quoted(words[from]) + " is no file, but " + Quoted(path) +
                       " is: a path with spaces needs double quotes: \"" + talvo::Escaped(path) +
                       "\"" + SeeHelp(command);
        }
    }
    return {};
}

} // namespace vdfhost
