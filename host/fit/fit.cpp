#include "fit.h"

#include "bits.h"
#include "calculus.h"
#include "fit_method.h"
#include "numbers.h"
#include "profile.h"
#include "reasons.h"
#include "result_status.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <cmath>
#include <cstring>
#include <limits>

namespace talvo {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double stepScale = 0x1p-17;       // the Jacobian's relative step
constexpr double tolerance = 1e-12;         // Levenberg-Marquardt's ftol and xtol
constexpr double robustTolerance = 1e-15;   // the same under a robust loss, whose valleys are flatter
constexpr double singular = 1e-10;          // reciprocal condition of the scaled J^T W J
constexpr double correlated = 0.95;

// The rows used and the parameters, with every parameter's current value (an integer's as a
// double) and which of them the solver moves.
struct Problem {
    const FitModel* model;
    std::vector<const Observation*> rows;
    std::vector<double> rootWeight;
    const std::vector<FitParameter>* parameters;
    std::vector<double> values;
    std::vector<size_t> free; // continuous parameters not held at a bound
    int evaluations = 0;
    const FitMethod* method = nullptr;
    size_t pinned = SIZE_MAX; // a continuous parameter held where it is (a profile's)
    // Calc of every row at `cachedAt` (the last values all rows were evaluated at): the sums,
    // the solver and the loss's scale at the same values take them instead of calling again.
    mutable std::vector<double> cachedAt, cached;
};

talvo::CalcInputs InputsAt(const Observation& row, const std::vector<FitParameter>& parameters,
                           const std::vector<double>& values)
{
    talvo::CalcInputs in = row.in;
    for (size_t k = 0; k < parameters.size(); ++k) {
        const talvo::ReadInput& r = *parameters[k].input;
        if (r.isInteger)
            in.*r.integer = static_cast<int32_t>(values[k]);
        else
            in.*r.real = values[k];
    }
    return in;
}

// Calc for one row; a NaN or an infinity counts as OutOfRangeImpedance, a wall the solver
// backs away from.
double Model(const Problem& p, size_t i, const std::vector<double>& values)
{
    const double r = p.model->calc(InputsAt(*p.rows[i], *p.parameters, values), p.model->context);
    return std::isfinite(r) ? r : OutOfRangeImpedance;
}

// Calc's own result for row i at p.values, from the rows' evaluation at those values (made
// once for all rows).
double CalcAt(const Problem& p, size_t i)
{
    const bool same = p.cachedAt.size() == p.values.size() && p.cached.size() == p.rows.size() &&
                      std::memcmp(p.cachedAt.data(), p.values.data(), p.values.size() * sizeof(double)) == 0;
    if (!same) { // by bits: -0 and 0 may give Calc different results
        p.cached.resize(p.rows.size());
        for (size_t k = 0; k < p.rows.size(); ++k)
            p.cached[k] = p.model->calc(InputsAt(*p.rows[k], *p.parameters, p.values), p.model->context);
        p.cachedAt = p.values;
    }
    return p.cached[i];
}

// Model(p, i, p.values), from CalcAt.
double ModelAt(const Problem& p, size_t i)
{
    const double r = CalcAt(p, i);
    return std::isfinite(r) ? r : OutOfRangeImpedance;
}

// The exact step of parameter value v: (v + h) - v.
double Step(double v)
{
    const double h = stepScale * std::max(std::fabs(v), 1.0);
    return (v + h) - v;
}

struct Functor : Eigen::DenseFunctor<double> {
    Problem& p;
    Functor(Problem& problem)
        : DenseFunctor<double>(static_cast<int>(problem.free.size()),
                               static_cast<int>(problem.rows.size())),
          p(problem)
    {
    }
    void Set(const InputType& x) const
    {
        for (size_t j = 0; j < p.free.size(); ++j)
            p.values[p.free[j]] = x[static_cast<Eigen::Index>(j)];
    }
    int operator()(const InputType& x, ValueType& f) const
    {
        Set(x);
        ++p.evaluations;
        for (size_t i = 0; i < p.rows.size(); ++i)
            f[static_cast<Eigen::Index>(i)] =
                LossResidual(*p.method, p.rootWeight[i] * (ModelAt(p, i) - p.rows[i]->observed));
        return 0;
    }
    int df(const InputType& x, JacobianType& jac) const;
};

// Central differences, column by column, each scaled by the row's root weight.
void CentralDifferences(Problem& p, Eigen::MatrixXd& jac)
{
    for (size_t j = 0; j < p.free.size(); ++j) {
        const size_t k = p.free[j];
        const double v = p.values[k], h = Step(v);
        std::vector<double> up = p.values, down = p.values;
        up[k] = v + h;
        down[k] = v - h;
        const double width = up[k] - down[k];
        p.evaluations += 2;
        for (size_t i = 0; i < p.rows.size(); ++i)
            jac(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                p.rootWeight[i] * ((Model(p, i, up) - Model(p, i, down)) / width);
    }
}

// The Jacobian of the loss's pseudo-residuals g(r_i) from that of r_i: row i times g'(r_i)
// (fit_method.h); nothing for the linear loss.
void ScaleForLoss(Problem& p, Eigen::MatrixXd& jac)
{
    if (p.method->loss == FitLoss::linear)
        return;
    ++p.evaluations;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const double slope =
            LossSlope(*p.method, p.rootWeight[i] * (ModelAt(p, i) - p.rows[i]->observed));
        for (Eigen::Index j = 0; j < jac.cols(); ++j)
            jac(static_cast<Eigen::Index>(i), j) *= slope;
    }
}

// The body's result is the model's on the first row, bit for bit: a file that reports a listed
// identifier and computes otherwise is differenced instead.
bool BodyIsTheModel(const Problem& p)
{
    const talvo::CalcInputs in = InputsAt(*p.rows[0], *p.parameters, p.values);
    Derivative d;
    Differentiate(*p.model->fact, in, 0, d);
    const double r = p.model->calc(in, p.model->context);
    return BitsOf(d.value) == BitsOf(r) || (std::isnan(d.value) && std::isnan(r));
}

// The Jacobian of the weighted residuals in the free parameters at p.values: the one place it
// is formed. From the body's own derivatives (calculus.h): one evaluation of every row gives
// all columns, each scaled by the row's root weight. A row out of range has no slope: its
// entries are 0, the wall is seen by the residuals alone. At a switch point the slope is that
// of the piece the value belongs to. A model without a body in the host library (a plug-in the
// list does not hold, or a file that computes otherwise than the list's body) takes central
// differences instead.
void Jacobian(Problem& p, Eigen::MatrixXd& jac)
{
    jac.resize(static_cast<Eigen::Index>(p.rows.size()), static_cast<Eigen::Index>(p.free.size()));
    if (!p.model->fact || !HasBody(*p.model->fact) || !BodyIsTheModel(p))
        return CentralDifferences(p, jac);
    std::vector<int> slot(p.free.size());
    for (size_t j = 0; j < p.free.size(); ++j)
        slot[j] = SlopeIndex((*p.parameters)[p.free[j]].input->name);
    ++p.evaluations;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        Derivatives d;
        Differentiate(*p.model->fact, InputsAt(*p.rows[i], *p.parameters, p.values), d);
        for (size_t j = 0; j < p.free.size(); ++j) {
            const double s = slot[j] < 0 ? nan : d.slope[slot[j]];
            jac(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                std::isfinite(s) ? p.rootWeight[i] * s : 0.0;
        }
    }
}

int Functor::df(const InputType& x, JacobianType& jac) const
{
    Set(x);
    Jacobian(p, jac);
    ScaleForLoss(p, jac);
    return 0;
}

// One Levenberg-Marquardt run over the free parameters; false when it stopped at the limit.
bool Solve(Problem& p, const FitLimits& limits)
{
    if (p.free.empty())
        return true;
    Eigen::VectorXd x(static_cast<Eigen::Index>(p.free.size()));
    for (size_t j = 0; j < p.free.size(); ++j)
        x[static_cast<Eigen::Index>(j)] = p.values[p.free[j]];
    Functor functor(p);
    Eigen::LevenbergMarquardt<Functor> lm(functor);
    const double tol = p.method->loss == FitLoss::linear ? tolerance : robustTolerance;
    lm.setFtol(tol);
    lm.setXtol(tol);
    lm.setGtol(0.0);
    lm.setMaxfev(limits.maxEvaluations);
    const Eigen::LevenbergMarquardtSpace::Status status = lm.minimize(x);
    functor.Set(x);
    return status != Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation;
}

double SumOfSquares(const Problem& p);

// How much the sum of squares changes when continuous parameter k, held at a bound, moves one
// Jacobian step into its range (a forward difference of the slope): negative where the rows
// pull it inside, so that holding it there is no longer optimal.
double InwardChange(Problem& p, size_t k, double sse)
{
    const FitParameter& f = (*p.parameters)[k];
    const double v = p.values[k], h = Step(v);
    if (!(f.lo < f.hi))
        return 0.0;
    p.values[k] = v == f.lo ? std::min(v + h, f.hi) : std::max(v - h, f.lo);
    const double moved = SumOfSquares(p);
    p.values[k] = v;
    ++p.evaluations;
    return moved - sse;
}

// Fits the continuous parameters within their bounds by an active set: a run of the free ones;
// each that left its range held at the bound it crossed; when none did, the held one that the
// rows pull inside most released (its inward change above negative), until no run crosses and
// every held parameter is pushed outward (the optimality conditions at a bound). Returns
// whether every run converged and the set settled within its rounds; `held` the ones at a bound.
// After a run whose answer lies beyond a bound: the point on the way from `before` to it, each
// parameter clamped into its bounds, taken at the furthest of the halvings of the way (1, 1/2,
// 1/4, ...) where the sum of squares is no more than the start's; a parameter clamped there is held.
// So a model that overflows at a bound (T at the smallest double above 0) is never where a
// parameter is held unless the rows ask for it. 1: a parameter was held; 0: the answer lies
// within the bounds; -1: no such point (p.values back at `before`).
int Clamped(Problem& p, const std::vector<double>& before, double sseBefore, std::vector<bool>& held)
{
    const std::vector<FitParameter>& params = *p.parameters;
    const std::vector<double> after = p.values;
    const auto outside = [&](size_t k, double v) { return !(v >= params[k].lo && v <= params[k].hi); };
    bool beyond = false;
    for (size_t k : p.free)
        beyond = beyond || outside(k, after[k]);
    if (!beyond)
        return 0;
    for (double t = 1.0; t > 0x1p-60; t /= 2) {
        std::vector<bool> at(params.size(), false);
        for (size_t k : p.free) {
            const double v = t == 1.0 ? after[k] : before[k] + t * (after[k] - before[k]);
            at[k] = outside(k, v);
            p.values[k] = !at[k] ? v : v > params[k].hi ? params[k].hi : params[k].lo;
        }
        ++p.evaluations;
        if (SumOfSquares(p) <= sseBefore) {
            bool any = false;
            for (size_t k : p.free)
                if (at[k])
                    held[k] = any = true;
            return any ? 1 : 0;
        }
    }
    p.values = before;
    return -1;
}

bool SolveBounded(Problem& p, const FitLimits& limits, std::vector<bool>& held)
{
    const std::vector<FitParameter>& params = *p.parameters;
    held.assign(params.size(), false);
    bool converged = true;
    for (size_t round = 0; round < 4 * params.size() + 2; ++round) {
        p.free.clear();
        for (size_t k = 0; k < params.size(); ++k)
            if (!params[k].isInteger() && !held[k] && k != p.pinned)
                p.free.push_back(k);
        const std::vector<double> before = p.values;
        const double sseBefore = SumOfSquares(p);
        converged = Solve(p, limits) && converged;
        if (const int crossed = Clamped(p, before, sseBefore, held); crossed > 0)
            continue;
        else if (crossed < 0)
            return false; // no point within the bounds on the way does better than the start
        const double sse = SumOfSquares(p);
        size_t release = params.size();
        double most = 0.0;
        for (size_t k = 0; k < params.size(); ++k)
            if (held[k])
                if (const double change = InwardChange(p, k, sse); change < most)
                    most = change, release = k;
        if (release == params.size())
            return converged;
        held[release] = false;
    }
    return false;
}

// The sum of the squared residuals, through the loss (fit_method.h) unless `raw`: what the
// solver minimises, twice the cost.
double SumOfSquares(const Problem& p, bool raw)
{
    double sse = 0.0;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        double r = p.rootWeight[i] * (ModelAt(p, i) - p.rows[i]->observed);
        r = raw ? r : LossResidual(*p.method, r);
        sse += r * r;
    }
    return sse;
}

double SumOfSquares(const Problem& p) { return SumOfSquares(p, false); }

std::string Name(const FitParameter& f)
{
    return f.alias.empty() || f.alias == f.input->name ? std::string(f.input->name)
                                                       : std::string(f.input->name) + " (" + f.alias + ")";
}

// Why a row cannot be used (empty when it can): its observation or weight, or Calc's answer at
// the starting values.
std::string Unusable(const FitModel& model, const Observation& row,
                     const std::vector<FitParameter>& parameters, const std::vector<double>& start)
{
    if (!std::isfinite(row.observed))
        return "observed is " + Shortest(row.observed);
    if (!(row.weight > 0.0) || !std::isfinite(row.weight))
        return "weight " + Shortest(row.weight);
    const talvo::CalcInputs in = InputsAt(row, parameters, start);
    const double r = model.calc(in, model.context);
    const talvo::ResultStatus status = StatusOf(r, model.readsBaseTime, in.baseTime);
    if (status == talvo::ResultStatus::Ok)
        return {};
    return std::string(FactOf(status).label) + ", " + ReasonOf(model.fact, in, r, status);
}

// The integer values within the bounds, or a FitRefusal for an unbounded or too long range.
std::vector<int32_t> IntegerValues(const FitParameter& f, size_t rows, const FitLimits& limits)
{
    const double count = f.hi - f.lo + 1.0;
    if (!(f.lo >= -2147483648.0) || !(f.hi <= 2147483647.0) || f.lo == -2147483648.0 ||
        f.hi == 2147483647.0)
        throw FitRefusal(0, Name(f) + " is a whole number without a bounded range: give one, {bounds} " +
                         f.alias + "=FROM:TO");
    if (!(count >= 1.0))
        throw FitRefusal(0, Name(f) + ": no whole number from " + Shortest(f.lo) + " to " + Shortest(f.hi));
    if (count > static_cast<double>(limits.maxIntegerValues) ||
        count * static_cast<double>(rows) > limits.maxRowFits)
        throw FitRefusal(0, Name(f) + ": " + Shortest(count) + " values from " + Shortest(f.lo) +
                         " to " + Shortest(f.hi) + " over " + std::to_string(rows) +
                         " rows is more than a fit searches (at most " +
                         std::to_string(limits.maxIntegerValues) + " values and " +
                         Shortest(limits.maxRowFits) + " values times rows); narrow the range");
    std::vector<int32_t> values;
    for (double v = std::ceil(f.lo); v <= f.hi; v += 1.0)
        values.push_back(static_cast<int32_t>(v));
    return values;
}

// "13 to 22, 25"
std::string ValueList(const std::vector<int32_t>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1)
            ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(values[i]);
        if (j > i)
            out += (j == i + 1 ? ", " : " to ") + std::to_string(values[j]);
        i = j + 1;
    }
    return out;
}

struct Search {
    std::vector<double> values;
    std::vector<bool> held;
    bool converged = true;
    std::vector<int32_t> ties; // integer values with the best sum of squares
};

// The continuous fit at each value of the integer parameter (if any); the best one.
Search SearchIntegers(Problem& p, const FitLimits& limits)
{
    const std::vector<FitParameter>& params = *p.parameters;
    size_t integer = params.size();
    for (size_t k = 0; k < params.size(); ++k)
        if (params[k].isInteger())
            integer = k;
    const std::vector<double> start = p.values;
    Search best;
    if (integer == params.size()) {
        best.converged = SolveBounded(p, limits, best.held);
        best.values = p.values;
        return best;
    }
    double bestSse = std::numeric_limits<double>::infinity();
    for (int32_t v : IntegerValues(params[integer], p.rows.size(), limits)) {
        p.values = start;
        p.values[integer] = v;
        std::vector<bool> held;
        const bool converged = SolveBounded(p, limits, held);
        const double sse = SumOfSquares(p);
        if (sse == bestSse)
            best.ties.push_back(v);
        if (sse < bestSse || best.values.empty()) {
            bestSse = sse;
            best = {p.values, held, converged, {v}};
        }
    }
    p.values = best.values;
    return best;
}

// The continuous parameters not held, as indices.
std::vector<size_t> FreeOf(const std::vector<FitParameter>& params, const std::vector<bool>& held)
{
    std::vector<size_t> free;
    for (size_t k = 0; k < params.size(); ++k)
        if (!params[k].isInteger() && !held[k])
            free.push_back(k);
    return free;
}

// J^T W J of the free parameters at the estimate, summed in row order.
Eigen::MatrixXd NormalMatrix(Problem& p)
{
    const Eigen::Index n = static_cast<Eigen::Index>(p.free.size());
    Eigen::MatrixXd jac;
    Jacobian(p, jac);
    ScaleForLoss(p, jac);
    Eigen::MatrixXd a(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k) {
            double sum = 0.0;
            for (Eigen::Index i = 0; i < jac.rows(); ++i)
                sum += jac(i, j) * jac(i, k);
            a(j, k) = sum;
        }
    return a;
}

// The covariance of the free parameters (s2 times the inverse of `a`) into `result`, with
// their correlations; findings for a parameter without effect, a near-singular matrix and
// pairs correlated beyond `correlated`.
void Covariance(const Problem& p, const Eigen::MatrixXd& a, double s2, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    const Eigen::Index n = a.rows();
    Eigen::VectorXd d(n);
    for (Eigen::Index j = 0; j < n; ++j) {
        d[j] = std::sqrt(a(j, j));
        if (!(d[j] > 0.0)) {
            result.findings.push_back(Name(params[p.free[static_cast<size_t>(j)]]) +
                                      " changes no row's result: it cannot be fitted from these rows");
            return;
        }
    }
    Eigen::MatrixXd c(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k)
            c(j, k) = a(j, k) / (d[j] * d[k]);
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(c);
    const Eigen::VectorXd diag = ldlt.vectorD().cwiseAbs();
    const double condition = diag.minCoeff() / diag.maxCoeff();
    if (ldlt.info() != Eigen::Success || !(condition >= singular)) {
        std::string names;
        for (size_t k : p.free)
            names += (names.empty() ? "" : ", ") + Name(params[k]);
        result.findings.push_back("J^T J is near-singular (reciprocal condition " + Shortest(condition) +
                                  "): " + names + " cannot be told apart by these rows; no standard errors");
        return;
    }
    const Eigen::MatrixXd inverse = ldlt.solve(Eigen::MatrixXd::Identity(n, n));
    for (Eigen::Index j = 0; j < n; ++j) {
        const size_t pj = p.free[static_cast<size_t>(j)];
        result.parameters[pj].standardError = std::sqrt(s2 * inverse(j, j)) / d[j];
        for (Eigen::Index k = 0; k < n; ++k) // from the upper triangle, so that it is symmetric
            result.correlation[pj][p.free[static_cast<size_t>(k)]] =
                inverse(std::min(j, k), std::max(j, k)) / std::sqrt(inverse(j, j) * inverse(k, k));
    }
    for (size_t j = 0; j < p.free.size(); ++j)
        for (size_t k = j + 1; k < p.free.size(); ++k) {
            const double r = result.correlation[p.free[j]][p.free[k]];
            if (std::fabs(r) > correlated)
                result.findings.push_back(Name(params[p.free[j]]) + " and " + Name(params[p.free[k]]) +
                                          " cannot be told apart by these rows: correlation " +
                                          Shortest(r) + "; only a combination of them is determined");
        }
}

} // namespace

double Rmse(size_t count, const double* fitted, const double* observed, const double* weights)
{
    double sse = 0.0, sw = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double w = weights ? weights[i] : 1.0;
        const double r = std::sqrt(w) * (fitted[i] - observed[i]);
        sse += r * r;
        sw += w;
    }
    return count ? std::sqrt(sse / sw) : std::numeric_limits<double>::quiet_NaN();
}

namespace {

// RMSE, R^2 and the residual sum of squares over the rows used.
void Goodness(const Problem& p, FitResult& result)
{
    double sw = 0.0, swy = 0.0;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        sw += p.rows[i]->weight;
        swy += p.rows[i]->weight * p.rows[i]->observed;
    }
    const double mean = swy / sw;
    double sst = 0.0;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const double e = p.rows[i]->observed - mean;
        sst += p.rows[i]->weight * e * e;
    }
    result.sse = SumOfSquares(p, true);
    result.rmse = std::sqrt(result.sse / sw);
    result.r2 = 1.0 - result.sse / sst;
}

// The starting values: a continuous parameter's own, moved into its bounds; an integer's lowest.
std::vector<double> StartValues(const std::vector<FitParameter>& params)
{
    std::vector<double> start;
    for (const FitParameter& f : params) {
        if (f.isInteger())
            start.push_back(std::ceil(f.lo));
        else
            start.push_back(std::min(std::max(f.start, f.lo), f.hi));
    }
    return start;
}

// The rows that can be used into `p`, the reasons of the others into `result`.
void Screen(const FitModel& model, const std::vector<Observation>& rows, Problem& p, FitResult& result)
{
    result.rows = rows.size();
    result.leftOut.assign(rows.size(), std::string());
    for (size_t i = 0; i < rows.size(); ++i) {
        result.leftOut[i] = Unusable(model, rows[i], *p.parameters, p.values);
        if (!result.leftOut[i].empty())
            continue;
        p.rows.push_back(&rows[i]);
        p.rootWeight.push_back(std::sqrt(rows[i].weight));
    }
    result.used = p.rows.size();
    if (p.rows.empty()) {
        std::string why;
        for (size_t i = 0; i < rows.size() && i < 3; ++i)
            why += (why.empty() ? "" : "; ") + ("line " + std::to_string(rows[i].line) + ": " + result.leftOut[i]);
        if (rows.empty())
            throw FitRefusal(0, "no rows of observations below the header");
        throw FitRefusal(rows.front().line,
                         "no row can be used (" + why + (rows.size() > 3 ? "; ..." : "") + ")");
    }
    if (p.rows.size() < p.parameters->size())
        throw FitRefusal(p.rows.front()->line, std::to_string(p.rows.size()) + (p.rows.size() == 1 ? " row" : " rows") +
                         " of observations for " + std::to_string(p.parameters->size()) +
                         " parameters: a fit needs at least as many rows as parameters");
}

// Estimates, intervals and the findings that follow from them.
void Estimates(Problem& p, const Search& search, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    const size_t n = params.size();
    result.correlation.assign(n, std::vector<double>(n, nan));
    result.parameters.assign(n, ParameterEstimate{});
    for (size_t k = 0; k < n; ++k) {
        result.parameters[k] = {p.values[k], nan, nan, nan, !params[k].isInteger() && search.held[k]};
        if (result.parameters[k].atBound && params[k].lo == params[k].hi)
            result.findings.push_back(Name(params[k]) + " is fixed at " + Shortest(p.values[k]) +
                                      " by its bounds: without a standard error");
        else if (result.parameters[k].atBound)
            result.findings.push_back(Name(params[k]) + " is at its bound " + Shortest(p.values[k]) +
                                      ": held there, without a standard error; the rows ask for a value beyond it");
    }
    Goodness(p, result);
    const size_t dof = result.dof = p.rows.size() - n;
    if (dof == 0)
        result.findings.push_back("as many rows as parameters: no degrees of freedom, no standard errors");
    if (!p.free.empty() && dof > 0)
        Covariance(p, NormalMatrix(p), SumOfSquares(p) / static_cast<double>(dof), result);
    for (size_t k = 0; k < n; ++k) {
        ParameterEstimate& e = result.parameters[k];
        if (std::isnan(e.standardError))
            continue;
        if (e.standardError > std::fabs(e.estimate))
            result.findings.push_back(Name(params[k]) + " is not determined by these rows: its standard error " +
                                      Shortest(e.standardError) + " exceeds the estimate " + Shortest(e.estimate) +
                                      (p.free.size() > 1 ? "; the rows cannot tell it apart from the others" : ""));
        const double half = StudentT975(dof) * e.standardError;
        e.lo = e.estimate - half;
        e.hi = e.estimate + half;
    }
    for (size_t k = 0; k < n; ++k)
        if (params[k].isInteger() && search.ties.size() > 1)
            result.findings.push_back(Name(params[k]) + ": " + ValueList(search.ties) +
                                      " fit equally well; the lowest, " + std::to_string(search.ties.front()) +
                                      ", is shown");
    if (!search.converged)
        result.findings.push_back("the fit stopped at its limit of evaluations without converging");
}

// The sum of squares with continuous parameter k held at v and the others refitted from the
// estimate; the evaluations counted in `p`.
double Profiled(Problem& p, const FitLimits& limits, size_t k, double v)
{
    Problem q = p;
    q.values[k] = v;
    q.pinned = k;
    std::vector<bool> held;
    SolveBounded(q, limits, held);
    const double sse = SumOfSquares(q);
    p.evaluations = q.evaluations + 1;
    return sse;
}

// Profile intervals in place of Wald's (fit_method.h): each continuous parameter's ends where
// the profiled sum of squares reaches S_min (1 + t(dof, 0.975)^2 / dof); the first trial a
// Wald half-width away (a hundredth of the value where there is none).
void ProfileIntervals(Problem& p, const FitLimits& limits, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    if (result.dof == 0)
        return;
    const double t = StudentT975(result.dof);
    const double target = SumOfSquares(p) * (1.0 + t * t / static_cast<double>(result.dof));
    const std::vector<double> estimate = p.values;
    for (size_t k = 0; k < params.size(); ++k) {
        if (params[k].isInteger() || params[k].lo == params[k].hi)
            continue;
        ParameterEstimate& e = result.parameters[k];
        const double half = std::isfinite(e.standardError) && e.standardError > 0.0
                                ? t * e.standardError
                                : 0.01 * std::max(std::fabs(e.estimate), 1.0);
        const auto excess = [&](double v) { return Profiled(p, limits, k, v) - target; };
        e.lo = ProfileEnd(excess, e.estimate, -half, params[k].lo);
        e.hi = ProfileEnd(excess, e.estimate, half, params[k].hi);
        p.values = estimate;
        if (std::isnan(e.lo) || std::isnan(e.hi))
            result.findings.push_back(Name(params[k]) + ": the profiled sum of squares does not reach the "
                                      "95% level on " + (std::isnan(e.lo) ? "the lower" : "the upper") +
                                      " side: no profile interval");
        if (std::isnan(e.lo) || std::isnan(e.hi))
            e.lo = e.hi = nan;
    }
}

// How the fit ended (fit.h's FitStatus): a continuous parameter inside its bounds without a
// standard error, or an integer one with ties, is not determined.
FitStatus Ending(const std::vector<FitParameter>& params, const Search& search, const FitResult& result)
{
    if (!search.converged)
        return FitStatus::failed;
    bool atBound = false;
    for (size_t k = 0; k < params.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        if (params[k].isInteger() ? search.ties.size() > 1 : !e.atBound && std::isnan(e.standardError))
            return FitStatus::notDetermined;
        atBound = atBound || e.atBound;
    }
    return atBound ? FitStatus::atBound : FitStatus::converged;
}

} // namespace

FitResult Fit(const FitModel& model, const std::vector<Observation>& rows,
              const std::vector<FitParameter>& parameters, const FitLimits& limits, const FitMethod& method)
{
    FitResult result;
    result.method = method;
    Problem p;
    p.method = &method;
    p.model = &model;
    p.parameters = &parameters;
    for (const FitParameter& f : parameters)
        if (f.isInteger())
            IntegerValues(f, rows.size(), limits); // refuses an unbounded or too long range
    p.values = StartValues(parameters);
    Screen(model, rows, p, result);
    const Search search = SearchIntegers(p, limits);
    p.values = search.values;
    p.free = FreeOf(parameters, search.held);
    Estimates(p, search, result);
    if (method.intervals == FitIntervals::profile)
        ProfileIntervals(p, limits, result);
    size_t left = 0, used = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const talvo::CalcInputs in = InputsAt(rows[i], parameters, p.values);
        const double r = result.leftOut[i].empty() ? CalcAt(p, used++) : model.calc(in, model.context);
        result.fitted.push_back(r);
        result.status.push_back(StatusOf(r, model.readsBaseTime, in.baseTime));
        result.reason.push_back(result.status.back() == talvo::ResultStatus::Ok
                                    ? std::string()
                                    : ReasonOf(model.fact, in, r, result.status.back()));
        left += result.leftOut[i].empty() ? 0 : 1;
    }
    if (left)
        result.findings.push_back(std::to_string(left) + (left == 1 ? " row" : " rows") +
                                  " left out: " + std::to_string(result.used) + " of " +
                                  std::to_string(result.rows) + " used");
    result.evaluations = p.evaluations;
    result.fitStatus = Ending(parameters, search, result);
    return result;
}

const char* FitStatusCode(FitStatus s)
{
    static const char* const codes[] = {"converged", "at_bound", "not_determined", "failed"};
    return codes[static_cast<int>(s)];
}

double StudentT975(size_t dof)
{
    static const double table[30] = {
        12.706204736174673, 4.302652729749456,  3.182446305283706,  2.7764451051977925,
        2.570581835636312,  2.446911851144967,  2.364624251592782,  2.3060041352041636,
        2.262157162798204,  2.2281388519862726, 2.200985160091638,  2.178812829667227,
        2.160368656462791,  2.144786687917803,  2.1314495455597746, 2.1199052992212537,
        2.1098155778333156, 2.100922040241037,  2.093024054408309,  2.085963447265864,
        2.0796138447276786, 2.0738730679040245, 2.0686576104190477, 2.063898561628024,
        2.0595385527532963, 2.055529438642872,  2.051830516480284,  2.048407141795244,
        2.0452296421327025, 2.0422724563012364};
    if (dof >= 1 && dof <= 30)
        return table[dof - 1];
    const double z = 1.959963984540054, z2 = z * z, v = static_cast<double>(dof);
    const double z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
    const double g1 = (z3 + z) / 4.0;
    const double g2 = ((5.0 * z5 + 16.0 * z3) + 3.0 * z) / 96.0;
    const double g3 = (((3.0 * z7 + 19.0 * z5) + 17.0 * z3) - 15.0 * z) / 384.0;
    const double g4 =
        ((((79.0 * z9 + 776.0 * z7) + 1482.0 * z5) - 1920.0 * z3) - 945.0 * z) / 92160.0;
    return z + (g1 + (g2 + (g3 + g4 / v) / v) / v) / v;
}

} // namespace talvo
