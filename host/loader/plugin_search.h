// A plug-in named as a modeller knows it, by its identifier (KV_4armig) or its name
// (Kreisverkehr_4armig), rather than by its file: the file of this build's kind in each of the
// given folders, the first one there taken. A text that names a file that exists is a file.
//
//   FindPluginFile("KV_4armig", {"/opt/talvo/"}) on 64-bit Linux looks for
//   "/opt/talvo/TalvoVDF_Kreisverkehr_4armigx64.so".
#ifndef TALVO_LOADER_PLUGIN_SEARCH_H
#define TALVO_LOADER_PLUGIN_SEARCH_H

#include "plugin_list.h"

#include <string>
#include <vector>

namespace talvo {

struct PluginSearch {
    const PluginFact* fact = nullptr; // the plug-in `word` names; null: it names none
    std::string fileName;             // its file of this build's kind
    std::vector<std::string> looked;  // every path looked at, in order
    std::string found;                // the first that exists; empty: none
};

// For a `word` without a folder that is no file: the plug-in it names and where its file is.
PluginSearch FindPluginFile(const std::string& word, const std::vector<std::string>& folders);

// The file name of the plug-in of this build's kind: "TalvoVDF_RvL_3armig.dll" in a 32-bit
// Windows build.
std::string NativeFileName(const PluginFact& fact);

} // namespace talvo

#endif
