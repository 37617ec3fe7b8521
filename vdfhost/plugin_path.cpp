// A plug-in named by its identifier or name (vdfhost calc KV_4armig) is the file of this build
// beside the plug-ins vdfhost ships with: in the release and in dist/ those lie two folders up
// from vdfhost (vdfhost/<target>/vdfhost), in a build tree one folder up.
#include "command.h"
#include "numbers.h"
#include "path_parts.h"
#include "plugin_search.h"
#include "quoted.h"

#include <iostream>
#include <vector>

#ifdef _WIN32
#  include "open_file.h"
#  include <windows.h>
#else
#  include <unistd.h>
#endif

namespace vdfhost {

namespace {

// vdfhost's own folder, with its separator; empty when the system does not say.
std::string ProgramFolder()
{
#ifdef _WIN32
    wchar_t wide[32768];
    const DWORD n = GetModuleFileNameW(nullptr, wide, 32768);
    return n == 0 || n >= 32768 ? std::string() : FolderOf(Narrowed(wide, static_cast<int>(n)));
#else
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n <= 0 || n >= static_cast<ssize_t>(sizeof path) ? std::string()
                                                          : FolderOf(std::string(path, n));
#endif
}

// The folder that holds `folder` ("a/b/" -> "a/"); empty at the top.
std::string Up(const std::string& folder)
{
    return folder.empty() ? folder : FolderOf(folder.substr(0, folder.size() - 1));
}

std::string Listed(const std::vector<std::string>& paths)
{
    std::string out;
    for (const std::string& p : paths)
        out += (out.empty() ? "" : ", ") + Quoted(FolderOf(p));
    return out;
}

} // namespace

std::string PluginPath(const std::string& word)
{
    const std::string self = ProgramFolder();
    std::vector<std::string> folders;
    if (!self.empty())
        folders = {Up(Up(self)), Up(self), self};
    const PluginSearch s = FindPluginFile(word, folders);
    if (!s.fact)
        return word;
    if (s.found.empty())
        throw UsageError(Quoted(word) + " is no file; as the plug-in " + s.fact->id + " (" +
                         s.fact->name + ") it is " + s.fileName + ", which is in none of " +
                         Listed(s.looked) + ": give its path");
    std::cerr << "vdfhost: note: taking " << Quoted(s.found) << " for " << word << "\n";
    return s.found;
}

} // namespace vdfhost
