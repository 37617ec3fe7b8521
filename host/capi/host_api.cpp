// The C interface of host_api.h over the library's own functions: no rule of its own.
#include "host_api.h"

#include "fit_api.h"
#include "fit_options.h"
#include "grid.h"
#include "notation.h"
#include "numbers.h"
#include "typed_value.h"
#include "plugin_facts.h"
#include "reasons.h"
#include "refusal.h"
#include "result_status.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using talvo::FindFact;

const std::vector<const talvo::ReadInput*>& Inputs()
{
    static const std::vector<const talvo::ReadInput*> inputs = talvo::InCalcOrder();
    return inputs;
}

// text into (out, size), cut and NUL-terminated; its whole length.
int32_t Copy(const std::string& text, char* out, int32_t size)
{
    if (out && size > 0) {
        const size_t n = text.size() < static_cast<size_t>(size) - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

bool IsMark(int32_t decimalMark) { return decimalMark == '.' || decimalMark == ','; }

const talvo::PluginFact* FactOf(const char* pluginId)
{
    return pluginId ? FindFact(pluginId) : nullptr;
}

bool ReadsBaseTime(const talvo::PluginFact* fact)
{
    return !fact || talvo::FindArgument(fact, "baseTime");
}

std::string Reason(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                   int32_t decimalMark)
{
    const talvo::ResultStatus status = talvo::StatusOf(result, ReadsBaseTime(fact), in.baseTime);
    return talvo::WithDecimalMark(talvo::ReasonOf(fact, in, result, status),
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
bool SweepGrid(double from, double to, double step, int32_t points, talvo::Grid& g)
{
    const talvo::Range range{from, to, step};
    return points >= 0 && talvo::CheckRange(range, step != 0.0) == talvo::RangeFault::none &&
           talvo::BuildGrid(range, static_cast<size_t>(points), talvo::maxSweepRows, g) ==
               talvo::GridFault::none &&
           g.count <= talvo::maxSweepRows;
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
    const talvo::ResultStatus s = talvo::StatusOf(result, ReadsBaseTime(FactOf(pluginId)), baseTime);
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
        out[i] = static_cast<int32_t>(talvo::StatusOf(At<double>(results, resultStride, i),
                                                        readsBaseTime != 0, base));
    }
    return 0;
}

int32_t talvo_host_reason(const char* pluginId, const double* inputs, double result,
                          int32_t decimalMark, char* out, int32_t size)
{
    if (!inputs || !IsMark(decimalMark))
        return -1;
    talvo::CalcInputs in{};
    for (size_t i = 0; i < Inputs().size(); ++i) {
        const talvo::ReadInput& r = *Inputs()[i];
        if (!r.isInteger) {
            in.*r.real = inputs[i];
            continue;
        }
        const double v = inputs[i];
        if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v))
            return -1;
        in.*r.integer = static_cast<int32_t>(v);
    }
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
    return Copy(talvo::WithDecimalMark(talvo::Shortest(x), static_cast<char>(decimalMark)), out,
                size);
}

int32_t talvo_host_hex_float(double x, char* out, int32_t size)
{
    return Copy(talvo::HexFloat(x), out, size);
}

int32_t talvo_host_hex_bits(double x, char* out, int32_t size)
{
    return Copy(talvo::HexBits(x), out, size);
}

int32_t talvo_host_grid(double from, double to, double step, int32_t points, double* out,
                        int32_t size)
{
    talvo::Grid g;
    if ((size > 0 && !out) || !SweepGrid(from, to, step, points, g))
        return -1;
    for (size_t i = 0; i < g.count && static_cast<int32_t>(i) < size; ++i)
        out[i] = g[i];
    return static_cast<int32_t>(g.count);
}

int32_t talvo_host_grid_text(double from, double to, double step, int32_t points, double v,
                             int32_t decimalMark, char* out, int32_t size)
{
    talvo::Grid g;
    if (!IsMark(decimalMark) || !SweepGrid(from, to, step, points, g))
        return -1;
    return Copy(talvo::WithDecimalMark(g.Text(v), static_cast<char>(decimalMark)), out, size);
}

int32_t talvo_host_read_number(const char* text, int32_t isInteger, double* value, char* message,
                               int32_t size)
{
    if (!text || !value)
        return -1;
    double v = 0.0;
    const std::string why = talvo::ReadTypedNumber(text, isInteger != 0, v);
    if (!why.empty()) {
        Copy(why, message, size);
        return 1;
    }
    *value = v;
    Copy("", message, size);
    return 0;
}

namespace {

// A fit's model over the caller's Calc of seven doubles.
struct CallerCalc {
    TalvoHostCalc calc;
    const void* context;
};

double CallCalc(const talvo::CalcInputs& in, const void* c)
{
    double inputs[talvo::readInputCount];
    for (size_t k = 0; k < Inputs().size(); ++k) {
        const talvo::ReadInput& r = *Inputs()[k];
        inputs[k] = r.isInteger ? static_cast<double>(in.*r.integer) : in.*r.real;
    }
    const CallerCalc& caller = *static_cast<const CallerCalc*>(c);
    return caller.calc(inputs, caller.context);
}

std::string RefusalJson(const talvo::Refusal* r, const std::string& words)
{
    using talvo::JsonString;
    if (!r)
        return "{\"field\": \"\", \"value\": \"\", \"argument\": \"\", \"file\": \"\", \"line\": 0, "
               "\"column\": 0, \"reason\": " + JsonString(words) + ", \"words\": " + JsonString(words) + "}";
    return "{\"field\": " + JsonString(r->field) + ", \"value\": " + JsonString(r->value) +
           ", \"argument\": " + JsonString(r->argument) + ", \"file\": " + JsonString(r->file) +
           ", \"line\": " + std::to_string(r->line) + ", \"column\": " + std::to_string(r->column) +
           ", \"reason\": " + JsonString(r->reason) + ", \"words\": " + JsonString(words) + "}";
}

// The answer of `ask` into (out, size), or its refusal with *refused set.
template <class Ask>
ptrdiff_t Answer(Ask ask, char* out, ptrdiff_t size, int32_t* refused)
{
    std::string text;
    *refused = 1;
    try {
        text = ask();
        *refused = 0;
    } catch (const talvo::Refusal& r) {
        text = RefusalJson(&r, r.what());
    } catch (const std::exception& e) {
        text = RefusalJson(nullptr, e.what());
    }
    if (out && static_cast<ptrdiff_t>(text.size()) < size)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<ptrdiff_t>(text.size());
}

} // namespace

ptrdiff_t talvo_host_fit_rows(const char* pluginId, TalvoHostCalc calc, const void* context,
                              const char* request, const TalvoHostColumn* inputs, ptrdiff_t count,
                              const double* observed, const double* weight, double* residuals,
                              char* out, ptrdiff_t size, int32_t* refused)
{
    if (!pluginId || !calc || !request || !inputs || count < 0 || !observed || !refused ||
        (size > 0 && !out))
        return -1;
    for (size_t k = 0; k < Inputs().size(); ++k)
        if (!inputs[k].data)
            return -1;
    return Answer([&] {
        std::vector<talvo::Observation> rows(static_cast<size_t>(count));
        for (ptrdiff_t i = 0; i < count; ++i) {
            talvo::Observation& o = rows[static_cast<size_t>(i)];
            for (size_t k = 0; k < Inputs().size(); ++k) {
                const talvo::ReadInput& r = *Inputs()[k];
                if (r.isInteger)
                    o.in.*r.integer = At<int32_t>(inputs[k].data, inputs[k].stride, i);
                else
                    o.in.*r.real = At<double>(inputs[k].data, inputs[k].stride, i);
            }
            o.observed = observed[i];
            o.weight = weight ? weight[i] : 1.0;
            o.line = static_cast<size_t>(i);
        }
        const talvo::PluginFact* fact = FactOf(pluginId);
        const CallerCalc caller{calc, context};
        const talvo::FitModel model{CallCalc, &caller, fact, ReadsBaseTime(fact)};
        return talvo::FitRowsJson(model, pluginId, rows, talvo::FitRequestFromJson(request), residuals);
    }, out, size, refused);
}

ptrdiff_t talvo_host_fit_table(const char* pluginId, const char* pluginName, TalvoHostCalc calc,
                               const void* context, const char* request, const char* table,
                               const char* fileName, int32_t observationsOnly, char* out,
                               ptrdiff_t size, int32_t* refused)
{
    if (!pluginId || !pluginName || !calc || !request || !table || !fileName || !refused ||
        (size > 0 && !out))
        return -1;
    return Answer([&] {
        const talvo::PluginFact* fact = FactOf(pluginId);
        const CallerCalc caller{calc, context};
        const talvo::FitModel model{CallCalc, &caller, fact, false}; // the table's binding tells
        const talvo::FitRequest q = talvo::FitRequestFromJson(request);
        return observationsOnly ? talvo::ObservationsJson(model, pluginId, pluginName, table, fileName, q)
                                : talvo::FitTableJson(model, pluginId, pluginName, table, fileName, q);
    }, out, size, refused);
}
