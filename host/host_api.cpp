// The C interface of host_api.h over the library's own functions: no rule of its own.
#include "host_api.h"

#include "fit.h"
#include "grid.h"
#include "notation.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "reasons.h"
#include "result_status.h"
#include "sweep_csv.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vdfhost::FindFact;

const std::vector<const talvo::ReadInput*>& Inputs()
{
    static const std::vector<const talvo::ReadInput*> inputs = vdfhost::InCalcOrder();
    return inputs;
}

// text into (out, size), cut and NUL-terminated; its whole length.
ptrdiff_t CopyText(const std::string& text, char* out, ptrdiff_t size)
{
    if (out && size > 0) {
        const size_t n = text.size() < static_cast<size_t>(size) - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<ptrdiff_t>(text.size());
}

int32_t Copy(const std::string& text, char* out, int32_t size)
{
    return static_cast<int32_t>(CopyText(text, out, size));
}

bool IsMark(int32_t decimalMark) { return decimalMark == '.' || decimalMark == ','; }

const talvo::PluginFact* FactOf(const char* pluginId)
{
    return pluginId ? FindFact(pluginId) : nullptr;
}

bool ReadsBaseTime(const talvo::PluginFact* fact)
{
    return !fact || vdfhost::FindArgument(fact, "baseTime");
}

std::string Reason(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                   int32_t decimalMark)
{
    const talvo::ResultStatus status = vdfhost::StatusOf(result, ReadsBaseTime(fact), in.baseTime);
    return vdfhost::WithDecimalMark(vdfhost::ReasonOf(fact, in, result, status),
                                    static_cast<char>(decimalMark));
}

template <class T>
T At(const void* data, ptrdiff_t stride, ptrdiff_t i)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(data) + i * stride, sizeof v);
    return v;
}

// The grid of a sweep of one curve over these bounds, as vdfhost sweep makes it: false where
// sweep refuses them.
bool SweepGrid(double from, double to, double step, int32_t points, vdfhost::Grid& g)
{
    const vdfhost::Range range{from, to, step};
    return points >= 0 && vdfhost::CheckRange(range, step != 0.0) == vdfhost::RangeFault::none &&
           vdfhost::BuildGrid(range, static_cast<size_t>(points), vdfhost::maxSweepRows, g) ==
               vdfhost::GridFault::none &&
           g.count <= vdfhost::maxSweepRows;
}

} // namespace

int32_t talvo_host_input_count(void) { return static_cast<int32_t>(Inputs().size()); }

const char* talvo_host_input_name(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < Inputs().size() ? Inputs()[index]->name
                                                                      : nullptr;
}

int32_t talvo_host_status_count(void) { return static_cast<int32_t>(talvo::statusCount); }

const char* talvo_host_status_label(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < talvo::statusCount
               ? talvo::statusList[index].label
               : nullptr;
}

int32_t talvo_host_status(const char* pluginId, double result, double baseTime)
{
    const talvo::ResultStatus s = vdfhost::StatusOf(result, ReadsBaseTime(FactOf(pluginId)), baseTime);
    return static_cast<int32_t>(s);
}

int32_t talvo_host_status_many(int32_t readsBaseTime, ptrdiff_t count, const double* results,
                               ptrdiff_t resultStride, const double* baseTimes,
                               ptrdiff_t baseTimeStride, int32_t* out)
{
    if (!results || !out || count < 0 || (readsBaseTime && !baseTimes))
        return -1;
    for (ptrdiff_t i = 0; i < count; ++i) {
        const double base = readsBaseTime ? At<double>(baseTimes, baseTimeStride, i) : 0.0;
        out[i] = static_cast<int32_t>(vdfhost::StatusOf(At<double>(results, resultStride, i),
                                                        readsBaseTime != 0, base));
    }
    return 0;
}

namespace {

// The read inputs in Calc's order as doubles into `in`; false for an integerValue that is no
// 32-bit integer.
bool InputsOf(const double* inputs, talvo::CalcInputs& in)
{
    for (size_t i = 0; i < Inputs().size(); ++i) {
        const talvo::ReadInput& r = *Inputs()[i];
        if (!r.isInteger) {
            in.*r.real = inputs[i];
            continue;
        }
        const double v = inputs[i];
        if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v))
            return false;
        in.*r.integer = static_cast<int32_t>(v);
    }
    return true;
}

} // namespace

int32_t talvo_host_reason(const char* pluginId, const double* inputs, double result,
                          int32_t decimalMark, char* out, int32_t size)
{
    talvo::CalcInputs in{};
    if (!inputs || !IsMark(decimalMark) || !InputsOf(inputs, in))
        return -1;
    return Copy(Reason(FactOf(pluginId), in, result, decimalMark), out, size);
}

ptrdiff_t talvo_host_reasons(const char* pluginId, const TalvoHostColumn* inputs, ptrdiff_t count,
                             const double* results, ptrdiff_t resultStride, int32_t decimalMark,
                             char* out, ptrdiff_t size)
{
    if (!inputs || !results || count < 0 || !IsMark(decimalMark) || (size > 0 && !out))
        return -1;
    for (size_t k = 0; k < Inputs().size(); ++k)
        if (!inputs[k].data)
            return -1;
    const talvo::PluginFact* fact = FactOf(pluginId);
    ptrdiff_t at = 0;
    for (ptrdiff_t i = 0; i < count; ++i) {
        talvo::CalcInputs in{};
        for (size_t k = 0; k < Inputs().size(); ++k) {
            const talvo::ReadInput& r = *Inputs()[k];
            if (r.isInteger)
                in.*r.integer = At<int32_t>(inputs[k].data, inputs[k].stride, i);
            else
                in.*r.real = At<double>(inputs[k].data, inputs[k].stride, i);
        }
        const std::string text = Reason(fact, in, At<double>(results, resultStride, i), decimalMark);
        const ptrdiff_t n = static_cast<ptrdiff_t>(text.size()) + 1;
        if (at + n <= size)
            std::memcpy(out + at, text.c_str(), static_cast<size_t>(n));
        at += n;
    }
    return at;
}

int32_t talvo_host_format(double x, int32_t decimalMark, char* out, int32_t size)
{
    if (!IsMark(decimalMark))
        return -1;
    return Copy(vdfhost::WithDecimalMark(vdfhost::Shortest(x), static_cast<char>(decimalMark)), out,
                size);
}

int32_t talvo_host_hex_float(double x, char* out, int32_t size)
{
    return Copy(vdfhost::HexFloat(x), out, size);
}

int32_t talvo_host_hex_bits(double x, char* out, int32_t size)
{
    return Copy(vdfhost::HexBits(x), out, size);
}

int32_t talvo_host_grid(double from, double to, double step, int32_t points, double* out,
                        int32_t size)
{
    vdfhost::Grid g;
    if ((size > 0 && !out) || !SweepGrid(from, to, step, points, g))
        return -1;
    for (size_t i = 0; i < g.count && static_cast<int32_t>(i) < size; ++i)
        out[i] = g[i];
    return static_cast<int32_t>(g.count);
}

int32_t talvo_host_grid_text(double from, double to, double step, int32_t points, double v,
                             int32_t decimalMark, char* out, int32_t size)
{
    vdfhost::Grid g;
    if (!IsMark(decimalMark) || !SweepGrid(from, to, step, points, g))
        return -1;
    return Copy(vdfhost::WithDecimalMark(g.Text(v), static_cast<char>(decimalMark)), out, size);
}

int32_t talvo_host_read_number(const char* text, int32_t isInteger, double* value, char* message,
                               int32_t size)
{
    if (!text || !value)
        return -1;
    double v = 0.0;
    const std::string why = vdfhost::ReadTypedNumber(text, isInteger != 0, v);
    if (!why.empty()) {
        Copy(why, message, size);
        return 1;
    }
    *value = v;
    Copy("", message, size);
    return 0;
}

int32_t talvo_host_read_list(const char* text, int32_t isInteger, double* values, int32_t size,
                             char* message, int32_t messageSize)
{
    if (!text || (size > 0 && !values))
        return -1;
    std::vector<double> list;
    const std::string why = vdfhost::ReadTypedList(text, isInteger != 0, list);
    Copy(why, message, messageSize);
    if (!why.empty())
        return 0;
    for (size_t i = 0; i < list.size() && static_cast<int32_t>(i) < size; ++i)
        values[i] = list[i];
    return static_cast<int32_t>(list.size());
}

double talvo_host_rmse(ptrdiff_t count, const double* fitted, const double* observed,
                       const double* weights)
{
    if (count <= 0 || !fitted || !observed)
        return std::nan("");
    return vdfhost::Rmse(static_cast<size_t>(count), fitted, observed, weights);
}

ptrdiff_t talvo_host_sweep_csv(const char* pluginId, int32_t header, const double* inputs,
                               double from, double to, double step, int32_t points, int32_t first,
                               int32_t count, const double* results, int32_t decimalMark,
                               char* out, ptrdiff_t size)
{
    vdfhost::Grid g;
    talvo::CalcInputs in{};
    if (!inputs || !results || !IsMark(decimalMark) || !InputsOf(inputs, in) ||
        !SweepGrid(from, to, step, points, g) || first < 0 || count < 0 ||
        static_cast<size_t>(first) + static_cast<size_t>(count) > g.count)
        return -1;
    const char mark = static_cast<char>(decimalMark);
    std::string text = header ? vdfhost::SweepHeader(pluginId != nullptr, mark) : std::string();
    for (int32_t k = 0; k < count; ++k) {
        in.volume = g[static_cast<size_t>(first) + static_cast<size_t>(k)];
        vdfhost::AppendSweepRow(text, g, in, results[k], pluginId, mark);
    }
    return CopyText(text, out, size);
}
