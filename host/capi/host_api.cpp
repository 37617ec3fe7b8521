// The C interface of host_api.h over the library's own functions: no rule of its own.
#include "host_api.h"

#include "calculus.h"
#include "c_face.h"
#include "fit_api.h"
#include "fit_options.h"
#include "grid.h"
#include "sweep_csv.h"
#include "notation.h"
#include "numbers.h"
#include "refusal.h"
#include "typed_value.h"
#include "plugin_facts.h"
#include "reasons.h"
#include "refusal.h"
#include "result_status.h"
#include "suggest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using talvo::FindFact;

using talvo::At;

const std::vector<const talvo::ReadInput*>& Inputs() { return talvo::ColumnOrder(); }

int32_t Copy(const std::string& text, char* out, int32_t size)
{
    // A negative size counts as 0, so nothing is written but the length still comes back. A caller
    // can thus ask for the length first and then give a buffer of one byte more, for the NUL.
    return static_cast<int32_t>(talvo::CopyText(text, out, size > 0 ? static_cast<size_t>(size) : 0));
}

// The exports that take a decimal mark test it with this before they narrow the int32_t to a char.
bool IsMark(int32_t decimalMark) { return decimalMark == '.' || decimalMark == ','; }

const talvo::PluginFact* FactOf(const char* pluginId)
{
    // A null id gives a null fact. The status, reason and fit exports pass that on instead of
    // refusing it; the exports that need a body go through BodyFact, which turns it into a
    // refusal.
    return pluginId ? FindFact(pluginId) : nullptr;
}

std::string Reason(const talvo::PluginFact* fact, const talvo::CalcInputs& in, double result,
                   int32_t decimalMark)
{
    // The status is settled first because ReasonOf words the result according to it. The decimal
    // mark goes in last, over the finished text.
    const talvo::ResultStatus status = talvo::StatusOf(result, fact, in.baseTime);
    return talvo::WithDecimalMark(talvo::ReasonOf(fact, in, result, status),
                                    static_cast<char>(decimalMark));
}

// The grid of a sweep of one curve over these bounds, as vdfhost sweep makes it: false where
// sweep refuses them.
bool SweepGrid(double from, double to, double step, int32_t points, talvo::Grid& g)
{
    const talvo::Range range{from, to, step};
    // The tests run in this order for a reason: a negative count of points would wrap to a huge
    // size_t in the cast, and BuildGrid gets only a range that CheckRange has passed. A step of
    // 0.0 stands for no step given.
    return points >= 0 && talvo::CheckRange(range, step != 0.0) == talvo::RangeFault::none &&
           talvo::BuildGrid(range, static_cast<size_t>(points), talvo::maxSweepRows, g) ==
               talvo::GridFault::none &&
           g.count <= talvo::maxSweepRows;
}

bool ColumnsGiven(const TalvoHostColumn* inputs)
{
    if (!inputs)
        return false;
    // The array must hold an entry for each input of ColumnOrder, since only the data pointers can
    // be tested here, not the array's length.
    for (size_t k = 0; k < Inputs().size(); ++k)
        if (!inputs[k].data)
            return false;
    return true;
}

// The row of the plug-in with this GetID when the library carries its body, else null.
const talvo::PluginFact* BodyFact(const char* pluginId)
{
    const talvo::PluginFact* fact = FactOf(pluginId);
    return fact && talvo::HasBody(*fact) ? fact : nullptr;
}

} // namespace

int32_t talvo_host_input_count(void) { return static_cast<int32_t>(Inputs().size()); }

const char* talvo_host_input_name(int32_t index)
{
    // The sign is tested before the cast, which would turn -1 into a very large index.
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
    // Null baseTimes are refused only when readsBaseTime is set; otherwise they are not touched
    // and 0.0 is passed in their place.
    if (!results || !out || count < 0 || (readsBaseTime && !baseTimes))
        return -1;
    // Strides are in bytes, so with stride 16 element 2 is read at byte 32. The results and base
    // times may be spaced apart, but out is a dense array of count values.
    for (ptrdiff_t i = 0; i < count; ++i) {
        const double base = readsBaseTime ? At<double>(baseTimes, baseTimeStride, i) : 0.0;
        out[i] = static_cast<int32_t>(talvo::StatusOf(At<double>(results, resultStride, i),
                                                        readsBaseTime != 0, base));
    }
    return 0;
}

namespace {

// The read inputs in Calc's order as doubles into `in`; false for an integerValue that is no
// 32-bit integer.
bool InputsOf(const double* inputs, talvo::CalcInputs& in)
{
    // On false, `in` is left partly filled, so a caller must drop it. Doubles are taken as they
    // are, NaN and infinities included.
    for (size_t i = 0; i < Inputs().size(); ++i) {
        const talvo::ReadInput& r = *Inputs()[i];
        if (!r.isInteger) {
            in.*r.real = inputs[i];
            continue;
        }
        const double v = inputs[i];
        // The range test is written as a negation so that NaN fails it too, and it comes before
        // the cast because converting a double outside int32_t's range is undefined. The floor
        // test then turns away fractions: 3.0 passes, 2.5 does not.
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
    // InputsOf runs last, once inputs is known not to be null, and fills `in` as part of the test.
    if (!inputs || !IsMark(decimalMark) || !InputsOf(inputs, in))
        return -1;
    return Copy(Reason(FactOf(pluginId), in, result, decimalMark), out, size);
}

ptrdiff_t talvo_host_reasons(const char* pluginId, const TalvoHostColumn* inputs, ptrdiff_t count,
                             const double* results, ptrdiff_t resultStride, int32_t decimalMark,
                             char* out, ptrdiff_t size)
{
    // A null out is accepted with size 0, which makes the call a pure measurement of the bytes
    // needed.
    if (!inputs || !results || count < 0 || !IsMark(decimalMark) || (size > 0 && !out))
        return -1;
    for (size_t k = 0; k < Inputs().size(); ++k)
        if (!inputs[k].data)
            return -1;
    const talvo::PluginFact* fact = FactOf(pluginId);
    // Counts the bytes of the texts so far with their NULs, whether or not they were written.
    ptrdiff_t at = 0;
    for (ptrdiff_t i = 0; i < count; ++i) {
        const talvo::CalcInputs in = talvo::RowAt(inputs, i);
        const std::string text = Reason(fact, in, At<double>(results, resultStride, i), decimalMark);
        const ptrdiff_t n = static_cast<ptrdiff_t>(text.size()) + 1;
        // A text goes in whole or not at all. Once one does not fit, `at` is past size and no
        // later one can fit, so the buffer holds an unbroken run of the first texts. With size 10
        // and texts of 4, 6 and 1 characters, the first takes 5 bytes, the second would end at 12
        // and is left out, and the answer is 14.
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
    // SweepGrid fills g only as the last operand, so g is used below only after it has returned
    // true.
    if ((size > 0 && !out) || !SweepGrid(from, to, step, points, g))
        return -1;
    // Stops at the shorter of the grid and the buffer; a size of 0 or less writes nothing.
    for (size_t i = 0; i < g.count && static_cast<int32_t>(i) < size; ++i)
        out[i] = g[i];
    // The whole grid's count, even when fewer points were written, so a caller sees that its
    // buffer was too short.
    return static_cast<int32_t>(g.count);
}

int32_t talvo_host_grid_text(double from, double to, double step, int32_t points, double v,
                             int32_t decimalMark, char* out, int32_t size)
{
    talvo::Grid g;
    // The grid is built again from the bounds because the text of v is asked of the grid, and
    // bounds that talvo_host_grid refuses are refused here as well.
    if (!IsMark(decimalMark) || !SweepGrid(from, to, step, points, g))
        return -1;
    return Copy(talvo::WithDecimalMark(g.Text(v), static_cast<char>(decimalMark)), out, size);
}

int32_t talvo_host_read_number(const char* text, int32_t isInteger, double* value, char* message,
                               int32_t size)
{
    // Three answers are kept apart: -1 for a missing pointer, 1 for a text that is no acceptable
    // number, with the reason in message, and 0 for success. *value changes only on success.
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

int32_t talvo_host_slope_count(void) { return talvo::slopeCount; }

const char* talvo_host_slope_name(int32_t index)
{
    return index >= 0 && index < talvo::slopeCount ? talvo::SlopeInput(index).name : nullptr;
}

int32_t talvo_host_derivatives(const char* pluginId, const TalvoHostColumn* inputs,
                               ptrdiff_t count, int32_t wrt, double* values, double* slopes,
                               int32_t* atSwitchPoint)
{
    const talvo::PluginFact* fact = BodyFact(pluginId);
    // wrt is the index of one slope, or -1 for all of them. It also sets the room slopes needs:
    // count doubles for one slope, count * slopeCount for all.
    if (!fact || !ColumnsGiven(inputs) || !slopes || count < 0 || wrt < -1 ||
        wrt >= talvo::slopeCount)
        return -1;
    for (ptrdiff_t i = 0; i < count; ++i) {
        const talvo::CalcInputs in = talvo::RowAt(inputs, i);
        double value = 0.0;
        bool at = false;
        if (wrt >= 0) {
            talvo::Derivative d;
            talvo::Differentiate(*fact, in, wrt, d);
            value = d.value, at = d.atSwitchPoint, slopes[i] = d.slope;
        } else {
            talvo::Derivatives d;
            talvo::Differentiate(*fact, in, d);
            value = d.value, at = d.atSwitchPoint;
            // The slopes of one row lie together, row after row: were slopeCount 5, row 2 would
            // start at slopes[10].
            std::memcpy(slopes + i * talvo::slopeCount, d.slope, sizeof d.slope);
        }
        // values and atSwitchPoint are optional; slopes is the one output that must be given.
        if (values)
            values[i] = value;
        if (atSwitchPoint)
            atSwitchPoint[i] = at ? 1 : 0;
    }
    return 0;
}

int32_t talvo_host_integral_status_count(void)
{
    return static_cast<int32_t>(talvo::integralStatusCount);
}

const char* talvo_host_integral_status_label(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < talvo::integralStatusCount
               ? talvo::IntegralStatusLabel(static_cast<talvo::IntegralStatus>(index))
               : nullptr;
}

int32_t talvo_host_integrals(const char* pluginId, const TalvoHostColumn* inputs,
                             TalvoHostColumn lower, ptrdiff_t count, double* out, double* error,
                             int32_t* status)
{
    const talvo::PluginFact* fact = BodyFact(pluginId);
    // lower is passed by value and is not one of the input columns, so ColumnsGiven does not cover
    // it and its data is tested here.
    if (!fact || !ColumnsGiven(inputs) || !lower.data || !out || !status || count < 0)
        return -1;
    for (ptrdiff_t i = 0; i < count; ++i) {
        // The integral runs from this row's lower bound to the row's own volume, so a lower bound
        // above the volume gives the integral with its sign turned.
        const talvo::Integral r = talvo::Integrate(*fact, talvo::RowAt(inputs, i),
                                                   At<double>(lower, i));
        out[i] = r.value;
        // A row that fails does not stop the others: its status tells why, while the call itself
        // still returns 0. Its value is NaN, except for a row that did not converge, which keeps
        // its last estimate.
        status[i] = static_cast<int32_t>(r.status);
        if (error)
            error[i] = r.error;
    }
    return 0;
}

namespace {

// The names talvo_host_explain gives its columns, per plug-in of the list.
const std::vector<const char*>& ExplainedNamesOf(const talvo::PluginFact& fact)
{
    // Built for the whole list on the first call; C++ guarantees that this happens once even when
    // several threads arrive together. Later calls only index it, and the reference returned stays
    // valid.
    static const std::vector<std::vector<const char*>> names = [] {
        std::vector<std::vector<const char*>> v;
        for (const talvo::PluginFact& f : talvo::pluginList)
            v.push_back(talvo::ExplainedNames(f));
        return v;
    }();
    // The index is the fact's distance from the start of pluginList, so the argument must be an
    // element of that array itself; a copy of one would give a meaningless index.
    return names[static_cast<size_t>(&fact - talvo::pluginList)];
}

} // namespace

namespace {

// A fit's model over the caller's Calc of seven doubles.
struct CallerCalc {
    TalvoHostCalc calc;
    // Handed back to calc on each call, never read here.
    const void* context;
};

// Adapts the caller's function to the form FitModel calls: c is the CallerCalc that the fit
// exports put on their stack, so it is valid only while the fit runs.
double CallCalc(const talvo::CalcInputs& in, const void* c)
{
    // The loop below writes one entry for each input in the order, so readInputCount must not be
    // smaller than that list.
    double inputs[talvo::readInputCount];
    const std::vector<const talvo::ReadInput*>& order = Inputs(); // once: a fit calls this per row
    for (size_t k = 0; k < order.size(); ++k) {
        const talvo::ReadInput& r = *order[k];
        // Each int32_t has an exact double, so the integer input reaches the caller unchanged.
        inputs[k] = r.isInteger ? static_cast<double>(in.*r.integer) : in.*r.real;
    }
    const CallerCalc& caller = *static_cast<const CallerCalc*>(c);
    return caller.calc(inputs, caller.context);
}

// A refusal as the fit's answer: its fields, its words with each field under its own name, and
// its parts for talvo_host_word_refusal to word with the caller's names.
std::string RefusalJson(const talvo::Refusal& r)
{
    using talvo::JsonString;
    return "{\"field\": " + JsonString(r.field) + ", \"value\": " + JsonString(r.value) +
           ", \"argument\": " + JsonString(r.argument) + ", \"file\": " + JsonString(r.file) +
           ", \"line\": " + std::to_string(r.line) + ", \"column\": " + std::to_string(r.column) +
           ", \"reason\": " + JsonString(r.reason) + ", \"parts\": " + JsonString(talvo::PartsOf(r)) +
           ", \"words\": " + JsonString(r.what()) + "}";
}

// The answer of `ask` into (out, size), or its refusal with *refused set.
template <class Ask>
ptrdiff_t Answer(Ask ask, char* out, ptrdiff_t size, int32_t* refused)
{
    // Set to 1 before the work starts and cleared only after ask has returned, so that leaving by
    // an exception needs no further step to mark the refusal.
    std::string text;
    *refused = 1;
    try {
        text = ask();
        *refused = 0;
    } catch (const talvo::Refusal& r) {
        // A Refusal has its own handler so that its field, line and column reach the answer; the
        // general handler below has only the exception's words to give.
        text = RefusalJson(r);
    } catch (const std::exception& e) {
        text = RefusalJson(talvo::Refusal(e.what()));
    }
    // Unlike Copy, this writes the text whole or not at all, since cut JSON could not be parsed. A
    // text of 9 characters needs size 10.
    if (out && static_cast<ptrdiff_t>(text.size()) < size)
        std::memcpy(out, text.c_str(), text.size() + 1);
    // The length without the NUL. Nothing is kept between calls, so a caller whose buffer was too
    // small runs the whole fit again with a larger one.
    return static_cast<ptrdiff_t>(text.size());
}

} // namespace

int32_t talvo_host_explained_count(const char* pluginId)
{
    const talvo::PluginFact* fact = BodyFact(pluginId);
    // Here -1 means that there is no such plug-in or that the library does not carry its body.
    return fact ? static_cast<int32_t>(ExplainedNamesOf(*fact).size()) : -1;
}

const char* talvo_host_explained_name(const char* pluginId, int32_t index)
{
    const talvo::PluginFact* fact = BodyFact(pluginId);
    if (!fact || index < 0 || static_cast<size_t>(index) >= ExplainedNamesOf(*fact).size())
        return nullptr;
    return ExplainedNamesOf(*fact)[static_cast<size_t>(index)];
}

int32_t talvo_host_explain(const char* pluginId, const TalvoHostColumn* inputs, ptrdiff_t count,
                           double* out)
{
    const talvo::PluginFact* fact = BodyFact(pluginId);
    if (!fact || !ColumnsGiven(inputs) || !out || count < 0)
        return -1;
    const std::vector<const char*>& names = ExplainedNamesOf(*fact);
    for (ptrdiff_t i = 0; i < count; ++i) {
        talvo::Explanation e;
        talvo::Explain(*fact, talvo::RowAt(inputs, i), e);
        // Values lie by name, not by row: name k of row i is at k * count + i, so with 100 rows
        // name 2 of row 5 is at 205. out therefore needs count times talvo_host_explained_count
        // doubles.
        for (size_t k = 0; k < names.size(); ++k)
            out[static_cast<ptrdiff_t>(k) * count + i] = talvo::ExplainedValue(e, names[k]);
    }
    return 0;
}

int32_t talvo_host_word_refusal(const char* parts, ptrdiff_t partsSize, const char* names,
                                char* out, int32_t size)
{
    talvo::Refusal r("");
    if (!parts || !names || partsSize < 0 ||
        !talvo::FromParts(std::string_view(parts, static_cast<size_t>(partsSize)), r))
        return -1;
    std::vector<std::pair<std::string, std::string>> named;
    // names is a run of NUL-terminated strings taken in pairs, field then name, and a NUL where
    // the next field would start ends it.
    for (const char* at = names; *at;) {
        const std::string field = at;
        // The added 1 steps over the string's NUL to the start of the next one.
        at += field.size() + 1;
        const std::string name = at;
        at += name.size() + 1;
        named.emplace_back(field, name);
        // An empty name ends the walk: the NUL just read as a name may be the one that closes the
        // list, and going on would then read past its end.
        if (name.empty())
            break;
    }
    const auto nameOf = [&named](const std::string& field) {
        // The entire list is searched for the exact field before any \"*\" entry is considered, so
        // the order in which the caller gives its pairs does not matter between the two.
        for (const auto& [f, n] : named)
            if (f == field)
                return n;
        for (const auto& [f, n] : named)
            if (f == "*") {
                // The first star is replaced by the field: the pattern \"my_*\" turns the field
                // \"volume\" into \"my_volume\". A pattern without a star is used as it stands for
                // each field not listed.
                std::string pattern = n;
                const size_t star = pattern.find('*');
                return star == std::string::npos ? pattern : pattern.replace(star, 1, field);
            }
        // A field that matches nothing keeps its own name.
        return field;
    };
    return Copy(talvo::Word(r, nameOf), out, size);
}

int32_t talvo_host_nearest_words(const char* word, const char* const* candidates, int32_t count,
                                 int32_t* out)
{
    // With count 0 both candidates and out may be null.
    if (!word || (count > 0 && (!candidates || !out)) || count < 0)
        return -1;
    std::vector<std::string> words;
    for (int32_t i = 0; i < count; ++i) {
        // One null candidate refuses the whole call, before anything is written to out.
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

ptrdiff_t talvo_host_fit_rows(const char* pluginId, TalvoHostCalc calc, const void* context,
                              const char* request, const TalvoHostColumn* inputs, ptrdiff_t count,
                              const double* observed, const double* weight, double* residuals,
                              char* out, ptrdiff_t size, int32_t* refused)
{
    // Faults in the call itself return -1 and leave *refused alone; what goes wrong later, inside
    // Answer, comes back as a refusal in JSON.
    if (!pluginId || !calc || !request || !inputs || count < 0 || !observed || !refused ||
        (size > 0 && !out))
        return -1;
    for (size_t k = 0; k < Inputs().size(); ++k)
        if (!inputs[k].data)
            return -1;
    return Answer([&] {
        // The rows are gathered inside the callable, so a failed allocation is also answered as a
        // refusal instead of leaving a C function as an exception.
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
            // observed and weight are dense arrays, unlike the input columns with their strides.
            // Without weights each row counts 1.0.
            o.observed = observed[i];
            o.weight = weight ? weight[i] : 1.0;
            // Rows from memory have no line in a file, so this is the row's index, counted from 0.
            o.line = static_cast<size_t>(i);
        }
        const talvo::PluginFact* fact = FactOf(pluginId);
        // The model keeps only a pointer to this local, which is sound because the fit ends before
        // the callable returns.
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
        // Parsed inside the callable, so that a request that cannot be read becomes a refusal with
        // its reason.
        const talvo::FitRequest q = talvo::FitRequestFromJson(request);
        return observationsOnly ? talvo::ObservationsJson(model, pluginId, pluginName, table, fileName, q)
                                : talvo::FitTableJson(model, pluginId, pluginName, table, fileName, q);
    }, out, size, refused);
}

int32_t talvo_host_read_list(const char* text, int32_t isInteger, double* values, int32_t size,
                             char* message, int32_t messageSize)
{
    if (!text || (size > 0 && !values))
        return -1;
    std::vector<double> list;
    const std::string why = talvo::ReadTypedList(text, isInteger != 0, list);
    Copy(why, message, messageSize);
    // A refused text gives 0 and leaves values untouched; the reason is in message.
    if (!why.empty())
        return 0;
    for (size_t i = 0; i < list.size() && static_cast<int32_t>(i) < size; ++i)
        values[i] = list[i];
    // The list's full length, which may exceed size; only the first size values were then written.
    return static_cast<int32_t>(list.size());
}

double talvo_host_rmse(ptrdiff_t count, const double* fitted, const double* observed,
                       const double* weights)
{
    // NaN, not 0, marks that there is nothing to compare, since 0 would read as a perfect fit.
    // weights may be null here and is passed on as given.
    if (count <= 0 || !fitted || !observed)
        return std::nan("");
    return talvo::Rmse(static_cast<size_t>(count), fitted, observed, weights);
}

ptrdiff_t talvo_host_sweep_csv(const char* pluginId, int32_t header, const double* inputs,
                               double from, double to, double step, int32_t points, int32_t first,
                               int32_t count, const double* results, int32_t decimalMark,
                               char* out, ptrdiff_t size)
{
    talvo::Grid g;
    talvo::CalcInputs in{};
    // The order matters: SweepGrid must have filled g before its count is compared, and first and
    // count must be known not to be negative before they are cast and added.
    if (!inputs || !results || !IsMark(decimalMark) || !InputsOf(inputs, in) ||
        !SweepGrid(from, to, step, points, g) || first < 0 || count < 0 ||
        static_cast<size_t>(first) + static_cast<size_t>(count) > g.count)
        return -1;
    const char mark = static_cast<char>(decimalMark);
    // The header is optional so that a long sweep can be written in pieces, with the header asked
    // for only with the first.
    std::string text = header ? talvo::SweepHeader(pluginId != nullptr, mark) : std::string();
    for (int32_t k = 0; k < count; ++k) {
        // The volume comes from the grid and replaces the one given in inputs. results is counted
        // from the start of this piece: with first 100, results[0] belongs to g[100].
        in.volume = g[static_cast<size_t>(first) + static_cast<size_t>(k)];
        talvo::AppendSweepRow(text, g, in, results[k], pluginId, mark);
    }
    return static_cast<ptrdiff_t>(talvo::CopyText(text, out, size > 0 ? static_cast<size_t>(size) : 0));
}
