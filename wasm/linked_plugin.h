// The plug-in compiled into this program, as the WebAssembly verifiers and the page's fit
// modules have it: WebAssembly has no platform loader to open a file with.
#ifndef TALVO_WASM_LINKED_PLUGIN_H
#define TALVO_WASM_LINKED_PLUGIN_H

#include "plugin.h"

#include <memory>
#include <string>

namespace talvo {

// The linked plug-in's nine exports bound through Plugin::Bind, saying it is the WebAssembly
// build; `path` is for the reports (empty: they name no file). On failure returns null with
// `error` set to the fault's message.
std::unique_ptr<Plugin> LinkedPlugin(const std::string& path, std::string& error);

} // namespace talvo

#endif
