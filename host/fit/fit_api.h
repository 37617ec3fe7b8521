// A fit asked as one typed request (fit_request.h) and answered in JSON, for the hosts that are
// not vdfhost: the loop library (rows of inputs from Python) and the page's module (a table's
// text), both through the C interface (host_api.h). The JSON is vdfhost fit --json's.
#ifndef TALVO_FIT_API_H
#define TALVO_FIT_API_H

#include "fit.h"
#include "fit_request.h"

#include <string>
#include <vector>

namespace talvo {

// `rows` hold every input, a fitted one at its start (the request's bounds and names count; its
// fixed values and reading do not: the rows carry their inputs). With `residuals` (room for
// rows.size()), observed - fitted goes there, NaN for a row left out; without, into the JSON's
// "residuals". Throws Refusal.
std::string FitRowsJson(const FitModel& model, const std::string& id, const std::vector<Observation>& rows,
                        const FitRequest& request, double* residuals = nullptr);

// The text of a table fitted as vdfhost fit fits a file of it (named `fileName` in messages),
// with "residuals" in the JSON, one per row. Throws Refusal.
std::string FitTableJson(const FitModel& model, const std::string& id, const std::string& name,
                         const std::string& text, const std::string& fileName, const FitRequest& request);

// The rows of the same table, read the same way, without a fit: {"points": [[LINE, VOLUME,
// OBSERVED, {ATTRIBUTE: VALUE, ...}], ...], "columns": [the arguments a column feeds, by Calc's
// names], "notes": [how the numbers are read, what feeds each argument, ...]}, the numbers as
// FitJson writes them; a point's attributes are its junction's own beside the volume
// ({"integerValue": 20}). Throws Refusal.
std::string ObservationsJson(const FitModel& model, const std::string& id, const std::string& name,
                             const std::string& text, const std::string& fileName, const FitRequest& request);

} // namespace talvo

#endif
