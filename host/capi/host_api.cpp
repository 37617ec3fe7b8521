// The C interface of host_api.h over the library's own functions: no rule of its own.
#include "host_api.h"

#include "c_face.h"
#include "grid.h"
#include "notation.h"
#include "numbers.h"
#include "typed_value.h"
#include "plugin_facts.h"
#include "reasons.h"
#include "result_status.h"
#include "suggest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using talvo::FindFact;

using talvo::At;

const std::vector<const talvo::ReadInput*>& Inputs() { return talvo::ColumnOrder(); }

int32_t Copy(const std::string& text, char* out, int32_t size)
{
    return static_cast<int32_t>(talvo::CopyText(text, out, size > 0 ? static_cast<size_t>(size) : 0));
}

bool IsMark(int32_t decimalMark) { return decimalMark == '.' || decimalMark == ','; }

const talvo::PluginFact* FactOf(const char* pluginId)
{
    return pluginId ? FindFact(pluginId) : nullptr;
}

std::string Reason(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                   int32_t decimalMark)
{
    const talvo::ResultStatus status = talvo::StatusOf(result, fact, in.baseTime);
    return talvo::WithDecimalMark(talvo::ReasonOf(fact, in, result, status),
                                    static_cast<char>(decimalMark));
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
    const talvo::ResultStatus s = talvo::StatusOf(result, FactOf(pluginId), baseTime);
    return static_cast<int32_t>(s);
}

int32_t talvo_host_reads_base_time(const char* pluginId)
{
    return talvo::ReadsBaseTime(FactOf(pluginId)) ? 1 : 0;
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
        const talvo::CalcInputs in = talvo::RowAt(inputs, i);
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

int32_t talvo_host_nearest_words(const char* word, const char* const* candidates, int32_t count,
                                 int32_t* out)
{
    if (!word || (count > 0 && (!candidates || !out)) || count < 0)
        return -1;
    std::vector<std::string> words;
    for (int32_t i = 0; i < count; ++i) {
        if (!candidates[i])
            return -1;
        words.push_back(candidates[i]);
    }
    int32_t n = 0;
    // Candidates may repeat: each answer names the first of its spelling.
    for (const std::string& w : talvo::NearestWords(word, words))
        out[n++] = static_cast<int32_t>(std::find(words.begin(), words.end(), w) - words.begin());
    return n;
}
