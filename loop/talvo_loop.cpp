// The native loop library: the loader's Plugin behind a C API of handles and columns.
#include "talvo_loop.h"

#include "c_face.h"
#include "plugin.h"
#include "plugin_facts.h"
#include "plugin_list.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

struct TalvoLoopPlugin {
    std::unique_ptr<talvo::Plugin> plugin;
};

namespace {

// talvo_loop_calc's columns are the C face's (c_face.h): Calc's read inputs in the order of
// their positions; the loader's CallCalc puts each field at its position of Calc.
const std::vector<const talvo::ReadInput*>& columns = talvo::ColumnOrder();

void CopyError(const std::string& text, char* error, size_t size) { talvo::CopyText(text, error, size); }

} // namespace

int32_t talvo_loop_version(void) { return TALVO_LOOP_VERSION; }

int32_t talvo_loop_argument_count(void) { return static_cast<int32_t>(columns.size()); }

const char* talvo_loop_argument_name(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < columns.size() ? columns[index]->name : nullptr;
}

int32_t talvo_loop_argument_is_integer(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < columns.size() && columns[index]->isInteger;
}

TalvoLoopPlugin* talvo_loop_open(const char* path, char* error, size_t errorSize)
{
    try {
        if (!path) {
            CopyError("no file name given", error, errorSize);
            return nullptr;
        }
        std::unique_ptr<TalvoLoopPlugin> p(new TalvoLoopPlugin);
        talvo::LoadFault fault;
        // A library of another build is named as what this process cannot load: the loader's
        // usual advice points to vdfhost.
        p->plugin = talvo::Plugin::Load(path, fault);
        if (!p->plugin) {
            CopyError(talvo::FaultMessage(fault, talvo::Remedy::OtherProcess), error, errorSize);
            return nullptr;
        }
        if (!p->plugin->exports().Init()) {
            CopyError("'" + std::string(path) + "': Init answered false", error, errorSize);
            return nullptr;
        }
        return p.release();
    } catch (const std::exception& e) {
        CopyError(std::string("cannot load a plug-in: ") + e.what(), error, errorSize);
        return nullptr;
    }
}

void talvo_loop_close(TalvoLoopPlugin* plugin)
{
    if (!plugin)
        return;
    plugin->plugin->exports().Destroy();
    delete plugin;
}

const char* talvo_loop_id(const TalvoLoopPlugin* plugin) { return plugin->plugin->id().c_str(); }
const char* talvo_loop_name(const TalvoLoopPlugin* plugin) { return plugin->plugin->name().c_str(); }

int32_t talvo_loop_interface_version(const TalvoLoopPlugin* plugin)
{
    return plugin->plugin->exports().GetInterfaceVersion();
}

int32_t talvo_loop_is_thread_safe(const TalvoLoopPlugin* plugin)
{
    return plugin->plugin->exports().IsThreadSafe() ? 1 : 0;
}

int32_t talvo_loop_depends_on_tsys(const TalvoLoopPlugin* plugin)
{
    return plugin->plugin->exports().DependsOnTSys() ? 1 : 0;
}

int32_t talvo_loop_calc(const TalvoLoopPlugin* plugin, const TalvoLoopColumn* data,
                        int32_t columnCount, ptrdiff_t count, double* out)
{
    if (!plugin || !data || !out || count < 0 || static_cast<size_t>(columnCount) != columns.size())
        return -1;
    for (size_t k = 0; k < columns.size(); ++k)
        if (!data[k].data)
            return -1;
    const TalvoCalcFn calc = plugin->plugin->exports().Calc;
    for (ptrdiff_t i = 0; i < count; ++i)
        out[i] = talvo::CallCalc(calc, talvo::RowAt(data, i));
    return 0;
}

double talvo_loop_calc_one(const double* inputs, const void* plugin)
{
    static const std::vector<const talvo::ReadInput*> order = talvo::InCalcOrder();
    talvo::CalcInputs in;
    for (size_t k = 0; k < order.size(); ++k) {
        const talvo::ReadInput& r = *order[k];
        if (r.isInteger)
            in.*r.integer = static_cast<int32_t>(inputs[k]);
        else
            in.*r.real = inputs[k];
    }
    return talvo::CallCalc(static_cast<const TalvoLoopPlugin*>(plugin)->plugin->exports().Calc, in);
}
