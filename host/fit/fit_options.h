// What a fit answers, as text and as JSON.
#ifndef TALVO_FIT_OPTIONS_H
#define TALVO_FIT_OPTIONS_H

#include "fit.h"
#include "json.h"

#include <string>
#include <vector>

namespace talvo {

// {"plugin": ID, "parameters": {NAME: {"estimate": x, "stderr": s, "ci95": [lo, hi]}}, "rmse": r,
// "r2": q, "rows": n, "used": m, "findings": [...], "status": CODE, "dof": n - p, "evaluations": e,
// "loss": "linear", "f_scale": f, "intervals": "wald" (fit_method.h), "bounds": {NAME: [lo, hi]},
// "correlation": [[...], ...]} with Calc's names and the shortest decimals that read back to the same doubles (null for a number not defined, a bound that is
// none); status is FitStatusCode's; the correlations in the parameters' order. With
// `residuals`, a "residuals" list too, one per row (observed - fitted; null for a row left
// out). Lines end in LF alone on every target.
std::string FitJson(const std::string& id, const std::vector<FitParameter>& parameters,
                    const FitResult& result, const std::vector<Observation>* residuals = nullptr);

// The short table (parameter, estimate, std. error, 95% interval; each number to the digits its
// standard error supports, fit_digits.h), then RMSE, R^2, the rows used, a robust loss and the
// findings, one per line.
std::string FitText(const std::vector<FitParameter>& parameters, const FitResult& result,
                    const std::string& unit);

} // namespace talvo

#endif
