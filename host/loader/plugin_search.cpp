/*
 * Turns a plug-in's identifier or name into a path: the word is matched against the plug-in list,
 * the file name is built from the matching row, and the folders are probed in order until one
 * holds it.
 */
#include "plugin_search.h"

#include "binary_kind.h"
#include "open_file.h"
#include "path_parts.h"

#include <cstdio>

namespace talvo {

namespace {

bool Exists(const std::string& path)
{
    std::FILE* f = OpenPath(path, "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

const PluginFact* Named(const std::string& word)
{
    for (const PluginFact& p : pluginList)
        if (word == p.id || word == p.name)
            return &p;
    return nullptr;
}

} // namespace

std::string NativeFileName(const PluginFact& fact)
{
    const BinaryKind k = NativeBinaryKind();
    return std::string(fact.output) + (k.machine == BinaryMachine::X86_64 ? "x64" : "") +
           (k.platform == BinaryPlatform::Windows ? ".dll" : ".so");
}

PluginSearch FindPluginFile(const std::string& word, const std::vector<std::string>& folders)
{
    PluginSearch s;
    // The tests run in this order so that an existing file wins over a listed plug-in of the same
    // name, leaving fact null.
    if (BaseName(word) != word || Exists(word) || !(s.fact = Named(word)))
        return s;
    s.fileName = NativeFileName(*s.fact);
    for (const std::string& folder : folders) {
        // Joined as they stand, so a folder must end in its own separator.
        s.looked.push_back(folder + s.fileName);
        if (Exists(s.looked.back())) {
            s.found = s.looked.back();
            break;
        }
    }
    return s;
}

} // namespace talvo
