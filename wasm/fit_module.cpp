// talvo_fit for the page's modules: the plug-in linked in, the host library's fit of a table's
// text (fit_api.h), the answer as JSON.
#include "fit_module.h"

#include "plugin_facts.h"
#include "result_status.h"
#include "fit_api.h"
#include "json.h"
#include "linked_plugin.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <memory>
#include <string>

namespace {

double LinkedCalc(const talvo::CalcInputs& in, const void* plugin)
{
    return static_cast<const talvo::Plugin*>(plugin)->calc(in);
}

// {"error": MESSAGE}, the answer of a refused fit.
std::string ErrorJson(const std::string& message)
{
    return "{\"error\": " + talvo::JsonString(message) + "}\n";
}

} // namespace

// The answer of `ask` for the linked plug-in, or {"error": MESSAGE}; valid until the next call.
template <class Ask>
const char* Answer(Ask ask)
{
    static std::string answer;
    try {
        std::string error;
        static const std::unique_ptr<talvo::Plugin> plugin = talvo::LinkedPlugin("(linked)", error);
        if (!plugin)
            throw std::runtime_error(error);
        const talvo::PluginFact* fact = plugin->fact();
        answer = ask(talvo::FitModel{LinkedCalc, plugin.get(), fact, talvo::ReadsBaseTime(fact)}, *plugin);
    } catch (const std::exception& e) {
        answer = ErrorJson(e.what());
    }
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* talvo_fit(const char* table, const char* options)
{
    return Answer([&](const talvo::FitModel& model, const talvo::Plugin& plugin) {
        return talvo::FitTableJson(model, plugin.id(), plugin.name(), table ? table : "", "table",
                                     options ? options : "");
    });
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* talvo_observations(const char* table, const char* options)
{
    return Answer([&](const talvo::FitModel& model, const talvo::Plugin& plugin) {
        return talvo::ObservationsJson(model, plugin.id(), plugin.name(), table ? table : "", "table",
                                         options ? options : "");
    });
}
