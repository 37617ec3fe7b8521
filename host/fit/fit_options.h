// What a fit is asked for, as vdfhost, the loop library and the WebAssembly module are told it:
// the arguments to fit ("J,t0", by Calc's names, the plug-in's aliases or vdfhost's option
// names) and their bounds ("J=0:2"); and what it answers, as text and as JSON.
#ifndef TALVO_FIT_OPTIONS_H
#define TALVO_FIT_OPTIONS_H

#include "fit.h"
#include "json.h"

#include <string>
#include <vector>

namespace talvo {

// The arguments `names` (each item may hold several, comma-separated) of the plug-in, each
// bounded by its domain or by `bounds` ("NAME=FROM:TO"), starting from `start`. Throws
// UsageError for a name the plug-in does not read, the volume, one named twice, a bound outside
// the domain or for an argument not fitted.
std::vector<FitParameter> FitParameters(const talvo::PluginFact* fact, const std::vector<std::string>& names,
                                        const std::vector<std::string>& bounds, const talvo::CalcInputs& start);

// {"plugin": ID, "parameters": {NAME: {"estimate": x, "stderr": s, "ci95": [lo, hi]}}, "rmse": r,
// "r2": q, "rows": n, "used": m, "findings": [...]} with Calc's names and the shortest decimals
// that read back to the same doubles (null for a number not defined); with `residuals`, a
// "residuals" list too, one per row (observed - fitted; null for a row left out).
std::string FitJson(const std::string& id, const std::vector<FitParameter>& parameters,
                    const FitResult& result, const std::vector<Observation>* residuals = nullptr);

// The short table (parameter, estimate, std. error, 95% interval), then RMSE, R^2, the rows
// used and the findings, one per line.
std::string FitText(const std::vector<FitParameter>& parameters, const FitResult& result,
                    const std::string& unit);

} // namespace talvo

#endif
