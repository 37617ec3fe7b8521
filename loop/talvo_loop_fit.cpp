// talvo_loop_fit: rows of columns into the host library's fit, its answer as JSON.
#include "talvo_loop_fit.h"

#include "fit_api.h"
#include "plugin_facts.h"
#include "result_status.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr size_t columnCount = talvo::readInputCount;

// The loop's columns by their names, as talvo_loop_argument_name gives them.
struct Layout {
    const talvo::ReadInput* at[columnCount];
    Layout()
    {
        for (size_t k = 0; k < columnCount; ++k)
            at[k] = talvo::FindInput(talvo_loop_argument_name(static_cast<int32_t>(k)));
    }
};

struct Model {
    const TalvoLoopPlugin* plugin;
    const Layout* layout;
};

// One Calc through talvo_loop_calc: every column one value (stride 0).
double CalcOne(const talvo::CalcInputs& in, const void* context)
{
    const Model& m = *static_cast<const Model*>(context);
    TalvoLoopColumn c[columnCount];
    for (size_t k = 0; k < columnCount; ++k) {
        const talvo::ReadInput& r = *m.layout->at[k];
        c[k] = {r.isInteger ? static_cast<const void*>(&(in.*r.integer)) : &(in.*r.real), 0};
    }
    double out = 0.0;
    talvo_loop_calc(m.plugin, c, static_cast<int32_t>(columnCount), 1, &out);
    return out;
}

template <class T>
T At(const TalvoLoopColumn& c, ptrdiff_t i)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(c.data) + i * c.stride, sizeof v);
    return v;
}

ptrdiff_t Answer(const std::string& text, char* out, size_t size)
{
    if (text.size() < size) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return static_cast<ptrdiff_t>(text.size());
}

} // namespace

ptrdiff_t talvo_loop_fit(const TalvoLoopPlugin* plugin, const TalvoLoopColumn* columns,
                         int32_t count_, ptrdiff_t count, const double* observed, const double* weight,
                         const char* fit, const char* bounds, char* out, size_t outSize)
{
    if (!plugin || !columns || !observed || !fit || !out || count < 0 ||
        static_cast<size_t>(count_) != columnCount)
        return -1;
    for (size_t k = 0; k < columnCount; ++k)
        if (!columns[k].data)
            return -1;
    try {
        static const Layout layout;
        const Model m{plugin, &layout};
        std::vector<talvo::Observation> rows(static_cast<size_t>(count));
        for (ptrdiff_t i = 0; i < count; ++i) {
            talvo::Observation& o = rows[static_cast<size_t>(i)];
            for (size_t k = 0; k < columnCount; ++k) {
                const talvo::ReadInput& r = *layout.at[k];
                if (r.isInteger)
                    o.in.*r.integer = At<int32_t>(columns[k], i);
                else
                    o.in.*r.real = At<double>(columns[k], i);
            }
            o.observed = observed[i];
            o.weight = weight ? weight[i] : 1.0;
            o.line = static_cast<size_t>(i);
        }
        const std::string id = talvo_loop_id(plugin);
        const talvo::PluginFact* fact = talvo::FindFact(id);
        const talvo::FitModel model{CalcOne, &m, fact, talvo::ReadsBaseTime(fact)};
        return Answer(talvo::FitRowsJson(model, id, rows, fit, bounds ? bounds : ""), out, outSize);
    } catch (const std::exception& e) {
        if (outSize)
            Answer(std::string(e.what()).substr(0, outSize - 1), out, outSize);
        return -2;
    }
}
