// talvo_fit for the page's modules: the plug-in linked in, the host library's fit of a table's
// text through its C interface (host_api.h's talvo_host_fit_table), the answer as JSON.
#include "fit_module.h"

#include "host_api.h"
#include "linked_plugin.h"
#include "plugin_facts.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

namespace {

const talvo::Plugin* Linked(std::string& error)
{
    static const std::unique_ptr<talvo::Plugin> plugin = talvo::LinkedPlugin("(linked)", error);
    return plugin.get();
}

// The linked plug-in's Calc as the C interface calls it.
double LinkedCalc(const double* inputs, const void* plugin)
{
    talvo::CalcInputs in;
    for (int32_t k = 0; k < talvo_host_input_count(); ++k) {
        const talvo::ReadInput& r = *talvo::FindInput(talvo_host_input_name(k));
        if (r.isInteger)
            in.*r.integer = static_cast<int32_t>(inputs[k]);
        else
            in.*r.real = inputs[k];
    }
    return static_cast<const talvo::Plugin*>(plugin)->calc(in);
}

// The answer for the table and request, or {"error": WORDS, "refusal": {...}}; valid until the
// next call.
const char* Answer(const char* table, const char* request, int32_t observationsOnly)
{
    static std::string answer;
    std::string error;
    const talvo::Plugin* plugin = Linked(error);
    if (!plugin)
        return (answer = "{\"error\": \"the linked plug-in does not load\"}\n").c_str();
    int32_t refused = 0;
    for (ptrdiff_t size = 4096;;) {
        answer.assign(static_cast<size_t>(size), '\0');
        const ptrdiff_t n = talvo_host_fit_table(plugin->id().c_str(), plugin->name().c_str(), LinkedCalc, plugin,
                                                 request ? request : "", table ? table : "", "table",
                                                 observationsOnly, &answer[0], size, &refused);
        if (n < 0)
            return (answer = "{\"error\": \"no table or request\"}\n").c_str();
        if (n < size) {
            answer.resize(static_cast<size_t>(n));
            break;
        }
        size = n + 1;
    }
    if (refused) {
        const size_t words = answer.find("\"words\": ");
        answer = "{\"error\": " + answer.substr(words + 9, answer.size() - words - 10) + ", \"refusal\": " + answer + "}\n";
    }
    return answer.c_str();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* talvo_fit(const char* table, const char* request)
{
    return Answer(table, request, 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* talvo_observations(const char* table, const char* request)
{
    return Answer(table, request, 1);
}
