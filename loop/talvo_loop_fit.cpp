// talvo_loop_fit: rows of columns into the host library's fit, its answer as JSON.
#include "talvo_loop_fit.h"

#include "c_face.h"
#include "fit_api.h"
#include "plugin_facts.h"
#include "refusal.h"
#include "result_status.h"

#include <exception>
#include <string>
#include <vector>

#include <cstring>

namespace {

// One Calc through talvo_loop_calc: every column one value (stride 0), in the C face's order.
double CalcOne(const talvo::CalcInputs& in, const void* plugin)
{
    const std::vector<const talvo::ReadInput*>& order = talvo::ColumnOrder();
    std::vector<TalvoLoopColumn> c(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const talvo::ReadInput& r = *order[k];
        c[k] = {r.isInteger ? static_cast<const void*>(&(in.*r.integer)) : &(in.*r.real), 0};
    }
    double out = 0.0;
    talvo_loop_calc(static_cast<const TalvoLoopPlugin*>(plugin), c.data(),
                    static_cast<int32_t>(c.size()), 1, &out);
    return out;
}

} // namespace

ptrdiff_t talvo_loop_fit(const TalvoLoopPlugin* plugin, const TalvoLoopColumn* columns,
                         int32_t count_, ptrdiff_t count, const double* observed, const double* weight,
                         const char* fit, const char* bounds, char* out, size_t outSize)
{
    const size_t columnCount = talvo::ColumnOrder().size();
    if (!plugin || !columns || !observed || !fit || !out || count < 0 ||
        static_cast<size_t>(count_) != columnCount)
        return -1;
    for (size_t k = 0; k < columnCount; ++k)
        if (!columns[k].data)
            return -1;
    try {
        std::vector<talvo::Observation> rows(static_cast<size_t>(count));
        for (ptrdiff_t i = 0; i < count; ++i) {
            talvo::Observation& o = rows[static_cast<size_t>(i)];
            o.in = talvo::RowAt(columns, i);
            o.observed = observed[i];
            o.weight = weight ? weight[i] : 1.0;
            o.line = static_cast<size_t>(i);
        }
        const std::string id = talvo_loop_id(plugin);
        const talvo::PluginFact* fact = talvo::FindFact(id);
        const talvo::FitModel model{CalcOne, plugin, fact, talvo::ReadsBaseTime(fact)};
        const std::string answer = talvo::FitRowsJson(model, id, rows, fit, bounds ? bounds : "");
        return static_cast<ptrdiff_t>(talvo::CopyText(answer, out, outSize));
    } catch (const talvo::Refusal& r) {
        const std::string parts = talvo::PartsOf(r);
        if (parts.size() <= outSize) {
            std::memcpy(out, parts.data(), parts.size());
            return -3;
        }
        talvo::CopyText(r.what(), out, outSize);
        return -2;
    } catch (const std::exception& e) {
        talvo::CopyText(e.what(), out, outSize);
        return -2;
    }
}
