// What a fit is asked, as one typed request that every front end fills: vdfhost from its
// options, the Python package and the page through the C interface (host_api.h, a JSON text of
// the same fields). The library reads no option text for it; its refusals are Refusal values
// naming the request's fields ("fit", "bounds", "set", "observed", "weight", "map", "decimal",
// "thousands", "delimiter", "loss", "f_scale", "intervals", "cluster", "bootstrap", "seed"),
// which each front end words with its own names.
#ifndef TALVO_FIT_REQUEST_H
#define TALVO_FIT_REQUEST_H

#include "fit.h"
#include "fit_method.h"
#include "notation.h"
#include "observations.h"

#include <limits>
#include <string>
#include <vector>

namespace talvo {

// The bounds of one fitted argument; an infinite bound is none on that side, so the plug-in
// list's own holds there (its domain, and what the physics sets).
struct FitBound {
    std::string name; // Calc's name or the plug-in's, as the list has them
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    std::string given; // the front end's own text of it ("t0=0:1"), shown in refusals; empty: name
};

// The value of an input that no column gives (for a fitted one: its start).
struct FitValue {
    std::string name;
    double value = 0.0;
    std::string given; // "T=0,5" as typed: the table's reader reads it instead of `value`
};

// The column that feeds an argument.
struct FitColumn {
    std::string argument, column;
    std::string given; // "volume=q" as typed, handed to the table's reader as it stands
};

// How the observation table is read: its observed and weight columns, the columns of arguments
// named otherwise, the notation (0: as the file's cells show it).
struct FitReading {
    std::string observed = "observed";
    std::string weight; // empty: every row weighs 1
    std::vector<FitColumn> columns;
    NotationOptions notation;
};

// The rows' clusters: a table's column, or (for rows given as columns) one label per row; and
// the bootstrap's resamples (0: none) and seed.
struct FitClusters {
    std::string column;
    std::vector<std::string> labels;
    bool given() const { return !column.empty() || !labels.empty(); }
};

struct FitRequest {
    std::vector<std::string> fit; // the arguments fitted, by the list's names
    std::vector<FitBound> bounds;
    std::vector<FitValue> fixed;
    FitReading reading;
    FitMethod method; // the loss, its scale and the intervals (fit_method.h)
    FitClusters cluster;
    size_t bootstrap = 0;
    uint64_t seed = 0;
};

// The request's intervals: clustered when it names clusters, bootstrapped when it asks so.
FitInference InferenceOf(const FitRequest& request);

// The fitted arguments of the plug-in with their bounds and starts (from `start`): the list's
// domain narrowed by the physics' bound it declares (fitBound), each side replaced by the
// request's finite one. Throws Refusal for a name the plug-in does not read, the volume, one
// named twice, none, a bound outside the domain or for an argument not fitted.
std::vector<FitParameter> FitParameters(const talvo::PluginFact* fact, const FitRequest& request,
                                        const talvo::CalcInputs& start);

// The table reader's settings for the request, the file named `fileName`.
ObservationSettings ReadingOf(const FitRequest& request, const std::vector<FitParameter>& parameters,
                              const std::string& fileName);

// The request of a JSON text (host_api.h shows its fields); throws Refusal naming the field.
FitRequest FitRequestFromJson(const std::string& json);

} // namespace talvo

#endif
