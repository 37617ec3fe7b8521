// A fit asked in text and answered in JSON, for the hosts that are not vdfhost: the loop
// library (rows of inputs from Python) and the WebAssembly module (a table's text). The JSON is
// vdfhost fit --json's, with "residuals" (observed - fitted, one per row) added.
#ifndef VDFHOST_FIT_API_H
#define VDFHOST_FIT_API_H

#include "fit.h"

#include <string>
#include <vector>

namespace vdfhost {

// `rows` hold every input, a fitted one at its start; `fit` "J,t0", `bounds` "J=0:2,t0=0:30"
// (empty: the domain's). Throws UsageError.
std::string FitRowsJson(const FitModel& model, const std::string& id, const std::vector<Observation>& rows,
                        const std::string& fit, const std::string& bounds);

// What the text of a table asks for, as vdfhost fit reads a file of it (named `fileName` in
// messages); `options` are vdfhost fit's own, one per line: "--fit J,t0", "--bounds J=0:2",
// "--observed COLUMN", "--weight COLUMN", "--set t0=8", "--map volume=q", "--decimal ,",
// "--thousands .", "--delimiter ;". Throws UsageError.
std::string FitTableJson(const FitModel& model, const std::string& id, const std::string& name,
                         const std::string& text, const std::string& fileName, const std::string& options);

// The rows of the same table, read the same way, without a fit: {"points": [[LINE, VOLUME,
// OBSERVED, {ATTRIBUTE: VALUE, ...}], ...], "columns": [the arguments a column feeds, by Calc's
// names], "notes": [how the numbers are read, what feeds each argument, ...]}, the numbers as
// FitJson writes them; a point's attributes are its junction's own beside the volume
// ({"integerValue": 20}). Throws UsageError.
std::string ObservationsJson(const FitModel& model, const std::string& id, const std::string& name,
                             const std::string& text, const std::string& fileName, const std::string& options);

} // namespace vdfhost

#endif
