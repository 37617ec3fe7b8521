/*
 * Turns a fit's request into what the fit and the table reader take, refusing bad input by the
 * field it came in. A JSON text is read member by member into one typed request, with a check
 * across fields at the end. The request's names are then matched to the plug-in's arguments, which
 * gives parameters with a start and bounds. Those parameters go with the request into the table
 * reader's settings, so they must be made first.
 */
#include "fit_request.h"

#include "json_value.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "refusal.h"
#include "table_binding.h"

#include <algorithm>
#include <cmath>

namespace talvo {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The plug-in's entry for a name of the request's field `field` ("fit", "bounds").
const talvo::ArgumentFact* Named(const talvo::PluginFact* fact, const std::string& name, const std::string& shown,
                                 const char* field)
{
    // Both sides go through Normal, and a name may be the argument, its alias or its input's
    // option; the first entry that matches wins. A null fact skips the loops and ends in the
    // refusal.
    const std::string wanted = Normal(name);
    for (size_t i = 0; fact && i < fact->argumentCount; ++i) {
        const talvo::ArgumentFact& a = fact->arguments[i];
        if (wanted == Normal(a.argument) || wanted == Normal(a.alias) || wanted == Normal(a.input->option))
            return &a;
    }
    std::string reads;
    for (size_t i = 0; fact && i < fact->argumentCount; ++i)
        reads += (i ? ", " : "") + std::string(fact->arguments[i].argument) + " (" + fact->arguments[i].alias + ")";
    throw Refusal::Field(field, shown, "not an argument " +
                         (fact ? std::string(fact->id) + " reads (" + reads + ")" : "of a plug-in in the list"));
}

// The domain's bounds of one argument.
void DomainBounds(const talvo::ArgumentFact& a, FitParameter& f)
{
    if (a.isInteger) {
        f.lo = a.min;
        f.hi = a.max;
    } else {
        // The domain is open at aboveValue but the bounds are closed, so the lower one is the next
        // double up: above 0 gives about 4.9e-324, and 0 itself falls outside. Without `above` the
        // side is unbounded.
        f.lo = a.above ? std::nextafter(a.aboveValue, infinity) : -infinity;
        f.hi = infinity;
    }
}

// The bounds a fit keeps to unless told others: the domain's, narrowed by the physics' of the
// plug-in list (a period above 0, a delay parameter of 0 or more).
void DefaultBounds(const talvo::ArgumentFact& a, FitParameter& f)
{
    DomainBounds(a, f);
    if (a.fitBound)
        f.lo = std::max(f.lo, a.fitLow);
}

// The request's bounds within the domain (they replace the physics'); an infinite one keeps
// the default on its side.
void GivenBounds(const FitBound& b, const std::string& shown, const talvo::ArgumentFact& a, FitParameter& f)
{
    if (std::isnan(b.lo) || std::isnan(b.hi))
        throw Refusal::Field("bounds", shown, "a bound is not a number", a.argument);
    // Infinite sides must be filled from f before DomainBounds overwrites it. With a default lower
    // bound of 0, a request of -infinity to 5 becomes 0 to 5, while -1 to 5 stays as it is and
    // passes if the domain reaches -1.
    const double lo = std::isinf(b.lo) && b.lo < 0 ? f.lo : b.lo;
    const double hi = std::isinf(b.hi) && b.hi > 0 ? f.hi : b.hi;
    DomainBounds(a, f);
    // Equal ends pass. The ends compared are the filled ones, so an upper bound of -1 given alone
    // is refused against a default lower bound of 0.
    if (!(lo <= hi))
        throw Refusal::Field("bounds", shown, "the lower bound " + Shortest(lo) + " is above the upper " +
                             Shortest(hi), a.argument);
    if (a.isInteger && (lo != std::floor(lo) || hi != std::floor(hi)))
        throw Refusal::Field("bounds", shown, std::string(a.alias) + " is a whole number", a.argument);
    // f holds the bare domain by now, so a bound may go past the physics' limit but not the
    // domain's. A real argument gets this refusal only with `above` set, as otherwise both its
    // ends are infinite and neither test can hold.
    if (lo < f.lo || hi > f.hi)
        throw Refusal::Field("bounds", shown, "outside " + std::string(a.alias) + "'s domain (" +
                             (a.isInteger ? std::to_string(a.min) + " to " + std::to_string(a.max)
                                          : std::string("above ") + a.above) + ")", a.argument);
    f.lo = lo;
    f.hi = hi;
}

} // namespace

std::vector<FitParameter> FitParameters(const talvo::PluginFact* fact, const FitRequest& request,
                                        const talvo::CalcInputs& start)
{
    std::vector<FitParameter> out;
    // facts[k] is the entry behind out[k]; the two grow together so that the bounds loop can look
    // the domain up again.
    std::vector<const talvo::ArgumentFact*> facts;
    for (const std::string& name : request.fit) {
        const talvo::ArgumentFact* a = Named(fact, name, name, "fit");
        if (a->input->real == &talvo::CalcInputs::volume)
            throw Refusal::Field("fit", name, "the volume is what each observation was made at, not a parameter");
        // Compared by input, so an argument's name and its alias count as the same one.
        for (const FitParameter& f : out)
            if (f.input == a->input)
                throw Refusal::Field("fit", name, "{arg} is named twice", a->argument);
        FitParameter f;
        f.input = a->input;
        f.alias = a->alias;
        f.start = ValueOf(start, *a->input);
        DefaultBounds(*a, f);
        out.push_back(f);
        facts.push_back(a);
    }
    if (out.empty())
        throw Refusal::Field("fit", "", "name the arguments to fit, e.g. {fit} J,t0");
    for (const FitBound& b : request.bounds) {
        const std::string shown = b.given.empty() ? b.name : b.given;
        const talvo::ArgumentFact* a = Named(fact, b.name, b.name, "bounds");
        // Stopping at out.size() means the plug-in has the argument but the request does not fit
        // it.
        size_t k = 0;
        while (k < out.size() && out[k].input != a->input)
            ++k;
        if (k == out.size())
            throw Refusal::Field("bounds", shown, "{arg} is not fitted ({fit})", a->argument);
        GivenBounds(b, shown, *facts[k], out[k]);
    }
    return out;
}

FitInference InferenceOf(const FitRequest& request)
{
    // Filled by position, so the order must follow FitInference's members. Only whether clusters
    // are given goes along, not the column or the labels.
    return {request.cluster.given(), request.bootstrap, request.seed};
}

ObservationSettings ReadingOf(const FitRequest& request, const std::vector<FitParameter>& parameters,
                              const std::string& fileName)
{
    ObservationSettings s;
    s.inputName = fileName;
    s.observed = request.reading.observed;
    s.weight = request.reading.weight;
    s.cluster = request.cluster.column;
    s.notation = request.reading.notation;
    // Text as typed goes on unchanged; without it the pair is joined, e.g. "volume" and "q" give
    // "volume=q".
    for (const FitColumn& c : request.reading.columns)
        s.maps.push_back(c.given.empty() ? c.argument + "=" + c.column : c.given);
    for (const FitValue& v : request.fixed)
        s.sets.push_back(v.given.empty() ? v.name + "=" + Shortest(v.value) : v.given);
    // The table reader refuses a column or map that would feed one of these inputs.
    for (const FitParameter& f : parameters)
        s.fitted.push_back(f.input);
    return s;
}

namespace {

// Hands back v itself, so a check and the read of its value fit in one expression; the reference
// is good only as long as v is.
const JsonValue& Expect(const JsonValue& v, JsonValue::Kind kind, const std::string& field,
                        const std::string& value, const char* what)
{
    if (!v.Is(kind))
        throw Refusal::Field(field, value, std::string(what) + " expected, not " + v.KindName());
    return v;
}

const std::string& Text(const JsonValue& v, const std::string& field, const std::string& value = "")
{
    return Expect(v, JsonValue::Kind::string, field, value, "a text").text;
}

// A bound: a number, or null for none.
double Bound(const JsonValue& v, const std::string& name, double none)
{
    if (v.Is(JsonValue::Kind::null))
        return none;
    return Expect(v, JsonValue::Kind::number, "bounds", name, "a number or null").number;
}

// One mark of the notation: "." or "," ("none" too for the thousands), ";" "|" "\t" for the
// delimiter.
char Mark(const JsonValue& v, const std::string& field, const std::string& allowed, bool none)
{
    const std::string& t = Text(v, field);
    // Tested before the length check, which would refuse the word. 0 stands for no mark.
    if (none && t == "none")
        return 0;
    if (t.size() != 1 || allowed.find(t[0]) == std::string::npos)
        throw Refusal::Field(field, t, "not one of the marks it takes");
    return t[0];
}

// A whole number 0 to 2^53 of a field: the bootstrap's resamples or its seed.
uint64_t Count(const JsonValue& v, const std::string& field)
{
    const double n = Expect(v, JsonValue::Kind::number, field, "", "a whole number").number;
    // The range test is negated so that NaN is refused too. Up to 2^53 a double holds each whole
    // number exactly, so the cast loses nothing; 3.5 fails the floor test.
    if (!(n >= 0.0 && n <= 0x1p53) || n != std::floor(n))
        throw Refusal::Field(field, Shortest(n), "a whole number from 0 to 2^53 expected");
    return static_cast<uint64_t>(n);
}

// "cluster": a column's name, or one label per row (texts or numbers, as the rows have them).
void Clusters(FitClusters& c, const JsonValue& v)
{
    if (v.Is(JsonValue::Kind::string)) {
        c.column = v.text;
        return;
    }
    for (const JsonValue& item : Expect(v, JsonValue::Kind::array, "cluster", "", "a column or a list of labels").items)
        c.labels.push_back(item.Is(JsonValue::Kind::number) ? Shortest(item.number) : Text(item, "cluster"));
    if (c.labels.empty())
        throw Refusal::Field("cluster", "", "a list of one label per row expected, not an empty one");
}

// Stores one member of the request by its name. An unknown name is refused, so a misspelt field
// does not pass unnoticed. A resample count too large for size_t is cut to SIZE_MAX.
void Member(FitRequest& r, const std::string& name, const JsonValue& v)
{
    using K = JsonValue::Kind;
    if (name == "fit") {
        for (const JsonValue& item : Expect(v, K::array, name, "", "a list of names").items)
            r.fit.push_back(Text(item, name));
    } else if (name == "bounds") {
        for (const auto& [n, pair] : Expect(v, K::object, name, "", "an object of NAME: [FROM, TO]").members) {
            if (!pair.Is(K::array) || pair.items.size() != 2)
                throw Refusal::Field(name, n, "[FROM, TO] expected, not " + pair.KindName());
            // For example {"t0": [0, null]} gives 0 to infinity, which GivenBounds reads as no
            // upper bound. The empty last field makes refusals show the name.
            r.bounds.push_back({n, Bound(pair.items[0], n, -infinity), Bound(pair.items[1], n, infinity), ""});
        }
    } else if (name == "set") {
        for (const auto& [n, value] : Expect(v, K::object, name, "", "an object of NAME: VALUE").members)
            r.fixed.push_back({n, Expect(value, K::number, name, n, "a number").number, ""});
    } else if (name == "map") {
        for (const auto& [n, column] : Expect(v, K::object, name, "", "an object of ARGUMENT: COLUMN").members)
            r.reading.columns.push_back({n, Text(column, name, n), ""});
    } else if (name == "observed")
        r.reading.observed = Text(v, name);
    else if (name == "weight")
        r.reading.weight = v.Is(K::null) ? "" : Text(v, name);
    else if (name == "loss")
        r.method.loss = FitLossOf(Text(v, name));
    else if (name == "f_scale")
        r.method.fScale = FitScaleOf(Expect(v, K::number, name, "", "a number").number, "");
    else if (name == "intervals")
        r.method.intervals = FitIntervalsOf(Text(v, name));
    else if (name == "decimal")
        r.reading.notation.decimal = Mark(v, name, ".,", false);
    else if (name == "thousands") {
        r.reading.notation.thousands = Mark(v, name, ". ,", true);
        // A mark of 0 can mean none or not stated; this flag keeps an explicit "none" apart from a
        // field left out.
        r.reading.notation.thousandsGiven = true;
    } else if (name == "delimiter")
        r.reading.notation.delimiter = Mark(v, name, ",;|\t", false);
    else if (name == "cluster")
        Clusters(r.cluster, v);
    else if (name == "bootstrap")
        r.bootstrap = static_cast<size_t>(std::min<uint64_t>(Count(v, name), SIZE_MAX));
    else if (name == "seed")
        r.seed = Count(v, name);
    else
        throw Refusal("no field " + Quoted(name) + " in a fit's request");
}

} // namespace

FitRequest FitRequestFromJson(const std::string& json)
{
    const JsonValue v = ReadJson(json);
    if (!v.Is(JsonValue::Kind::object))
        throw Refusal("a fit's request is a JSON object, not " + v.KindName());
    FitRequest r;
    for (const auto& [name, value] : v.members)
        Member(r, name, value);
    // Checked after the loop because the two marks may come in either order. An unset decimal is
    // 0; without the test on it, two unset marks would count as equal and be refused.
    const NotationOptions& n = r.reading.notation;
    if (n.decimal && n.thousands == n.decimal)
        throw Refusal::Field("thousands", std::string(1, n.thousands), "the same mark as {decimal}");
    return r;
}

} // namespace talvo
