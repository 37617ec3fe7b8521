#include "fit.h"

#include "bits.h"
#include "calculus.h"
#include "fit_method.h"
#include "fit_statistics.h"
#include "numbers.h"
#include "profile.h"
#include "reasons.h"
#include "result_status.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace talvo {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double stepScale = 0x1p-17;       // the Jacobian's relative step
constexpr double tolerance = 1e-12;         // Levenberg-Marquardt's ftol and xtol
constexpr double robustTolerance = 1e-15;   // the same under a robust loss, whose valleys are flatter
constexpr double correlated = 0.95;
constexpr double tied = 1e-10;              // integer values whose sums of squares differ less, relatively
constexpr int screenings = 4;               // rounds of screening the rows at the estimate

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
    std::vector<int32_t> ties;    // integer values whose sum of squares is the best's (within `tied`)
    std::vector<size_t> tiedWith; // the continuous parameters that move along the ties
};

// One integer value's fit.
struct Tried {
    int32_t value;
    double sse;
    std::vector<double> values;
    std::vector<bool> held;
    bool converged;
};

// The best of the tried values: the lowest of those within `tied` of the smallest sum of
// squares, with the ties and the continuous parameters whose estimates differ among them.
Search BestOf(const std::vector<Tried>& tried, size_t integer)
{
    double least = std::numeric_limits<double>::infinity();
    for (const Tried& t : tried)
        least = std::min(least, t.sse);
    Search best;
    std::vector<const Tried*> ties;
    for (const Tried& t : tried)
        if (t.sse <= least + tied * least || (std::isnan(least) && ties.empty()))
            ties.push_back(&t);
    if (ties.empty())
        ties.push_back(&tried.front());
    best = {ties.front()->values, ties.front()->held, ties.front()->converged, {}, {}};
    for (const Tried* t : ties)
        best.ties.push_back(t->value);
    for (size_t k = 0; k < best.values.size(); ++k) {
        if (k == integer)
            continue;
        double lo = best.values[k], hi = lo;
        for (const Tried* t : ties)
            lo = std::min(lo, t->values[k]), hi = std::max(hi, t->values[k]);
        if (hi - lo > 1e-6 * std::max(std::fabs(hi), std::fabs(lo)))
            best.tiedWith.push_back(k);
    }
    return best;
}

// The continuous fit at each value of the integer parameter (if any); the best one.
Search SearchIntegers(Problem& p, const FitLimits& limits)
{
    const std::vector<FitParameter>& params = *p.parameters;
    size_t integer = params.size();
    for (size_t k = 0; k < params.size(); ++k)
        if (params[k].isInteger())
            integer = k;
    const std::vector<double> start = p.values;
    if (integer == params.size()) {
        Search best;
        best.converged = SolveBounded(p, limits, best.held);
        best.values = p.values;
        return best;
    }
    std::vector<Tried> tried;
    for (int32_t v : IntegerValues(params[integer], p.rows.size(), limits)) {
        p.values = start;
        p.values[integer] = v;
        std::vector<bool> held;
        const bool converged = SolveBounded(p, limits, held);
        tried.push_back({v, SumOfSquares(p), p.values, held, converged});
    }
    Search best = BestOf(tried, integer);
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

// v > 0 to two significant digits, from its shortest decimals (so the same on every target):
// "3.5e-12", "0.035", "14", "2.9e+04".
std::string Rounded(double v)
{
    if (!(v > 0.0) || !std::isfinite(v))
        return Shortest(v);
    char text[32];
    std::snprintf(text, sizeof text, "%s", Shortest(v).c_str());
    std::string digits;
    int exponent = 0, point = -1;
    const char* c = text;
    for (; *c && *c != 'e'; ++c)
        if (*c == '.')
            point = static_cast<int>(digits.size());
        else
            digits += *c;
    if (*c == 'e')
        exponent = std::atoi(c + 1);
    if (point < 0)
        point = static_cast<int>(digits.size());
    const size_t lead = digits.find_first_not_of('0');
    exponent += point - static_cast<int>(lead) - 1; // v = d.ddd * 10^exponent
    digits = digits.substr(lead) + "00";
    int two = (digits[0] - '0') * 10 + (digits[1] - '0') + (digits[2] >= '5' ? 1 : 0);
    if (two == 100)
        two = 10, ++exponent;
    if (exponent < -4 || exponent >= 2) {
        char out[32];
        std::snprintf(out, sizeof out, "%d.%de%c%02d", two / 10, two % 10, exponent < 0 ? '-' : '+', std::abs(exponent));
        return out;
    }
    std::string plain = std::to_string(two); // two digits, placed by the exponent
    if (exponent == 1)
        return plain;
    if (exponent == 0)
        return plain.substr(0, 1) + "." + plain.substr(1);
    return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + plain;
}

// "J (delayParameter), t0 (baseTime)"
std::string Names(const std::vector<FitParameter>& params, const std::vector<size_t>& which)
{
    std::string names;
    for (size_t k : which)
        names += (names.empty() ? "" : which.size() > 1 && k == which.back() ? " and " : ", ") + Name(params[k]);
    return names;
}

// The weighted residuals of the rows used at p.values, through the loss (fit_method.h): those
// the loss-scaled Jacobian belongs to.
std::vector<double> Residuals(const Problem& p)
{
    std::vector<double> r;
    for (size_t i = 0; i < p.rows.size(); ++i)
        r.push_back(LossResidual(*p.method, p.rootWeight[i] * (ModelAt(p, i) - p.rows[i]->observed)));
    return r;
}

// The directions of the free parameters the rows do not determine, as findings: a column of
// the Jacobian without effect; a combination whose singular value of the Jacobian with unit
// columns is below undeterminedRatio of the largest (only the combination enters the rows); a
// direction of the Jacobian with columns in the parameters' own scale (max of |estimate| and
// |start|, else 1) along which one standard error is more than that scale. Returns whether
// every free parameter is determined.
bool Determined(const Problem& p, const Eigen::MatrixXd& jac, double s2, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    auto named = [&](const std::vector<size_t>& columns) {
        std::vector<size_t> which;
        for (size_t c : columns)
            which.push_back(p.free[c]);
        return which;
    };
    double ratio = 1.0;
    const std::vector<std::vector<size_t>> combinations = UndeterminedCombinations(jac, ratio);
    for (const std::vector<size_t>& c : combinations)
        result.findings.push_back(c.size() == 1 && ratio == 0.0
                                      ? Name(params[p.free[c[0]]]) + " changes no row's result: it cannot be fitted from these rows"
                                      : Names(params, named(c)) + (c.size() == 1 ? " is" : " are") +
                                            " not determined by these rows: only a combination of them enters " +
                                            "the results (reciprocal condition " + Rounded(ratio) + "); no standard errors");
    if (!combinations.empty())
        return false;
    Eigen::MatrixXd scaled = jac;
    for (size_t j = 0; j < p.free.size(); ++j) {
        const FitParameter& f = params[p.free[j]];
        const double scale = std::max(std::fabs(p.values[p.free[j]]), std::fabs(f.start));
        scaled.col(static_cast<Eigen::Index>(j)) *= scale > 0.0 ? scale : 1.0;
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeThinV);
    bool determined = true;
    for (Eigen::Index k = 0; k < svd.singularValues().size(); ++k) {
        const double spread = std::sqrt(s2) / svd.singularValues()[k]; // one standard error, relative
        if (!(spread > 1.0))
            continue;
        const Eigen::VectorXd v = svd.matrixV().col(k);
        std::vector<size_t> which;
        for (Eigen::Index j = 0; j < v.size(); ++j)
            if (std::fabs(v[j]) >= 0.1 * v.cwiseAbs().maxCoeff())
                which.push_back(p.free[static_cast<size_t>(j)]);
        result.findings.push_back(Names(params, which) + (which.size() == 1 ? " is" : " are") +
                                  " not determined by these rows: one standard error " +
                                  (which.size() == 1 ? "is " : "along their combination is ") + Rounded(spread) +
                                  " times " + (which.size() == 1 ? "its" : "their") + " own size");
        determined = false;
    }
    return determined;
}

// Standard errors and correlations of the free parameters from `cov` into `result`; findings for
// pairs correlated beyond `correlated`.
void Errors(const Problem& p, const ScaledCovariance& cov, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    const Eigen::MatrixXd& s = cov.s;
    const Eigen::Index n = s.rows();
    for (Eigen::Index j = 0; j < n; ++j) {
        const size_t pj = p.free[static_cast<size_t>(j)];
        result.parameters[pj].standardError = std::sqrt(cov.factor * s(j, j)) / cov.d[j];
        for (Eigen::Index k = 0; k < n; ++k) // from the upper triangle, so that it is symmetric
            result.correlation[pj][p.free[static_cast<size_t>(k)]] =
                s(std::min(j, k), std::max(j, k)) / std::sqrt(s(j, j) * s(k, k));
    }
    for (size_t j = 0; j < p.free.size(); ++j)
        for (size_t k = j + 1; k < p.free.size(); ++k) {
            const double r = result.correlation[p.free[j]][p.free[k]];
            if (std::fabs(r) > correlated)
                result.findings.push_back(Name(params[p.free[j]]) + " and " + Name(params[p.free[k]]) +
                                          " are correlated " + Shortest(r) +
                                          ": the rows determine mostly a combination of them");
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
// The clusters of the rows used, by their labels.
std::vector<size_t> RowClusters(const Problem& p, size_t& clusters)
{
    std::vector<std::string> labels;
    for (const Observation* row : p.rows)
        labels.push_back(row->cluster);
    return ClusterIndices(labels, clusters);
}

// The covariance of the free parameters at the estimate, by rows or by cluster, with the
// findings of what the rows do not determine.
void Uncertainty(Problem& p, const FitInference& inference, FitResult& result)
{
    Eigen::MatrixXd jac;
    Jacobian(p, jac);
    ScaleForLoss(p, jac);
    const double s2 = SumOfSquares(p) / static_cast<double>(result.dof);
    if (!Determined(p, jac, s2, result))
        return;
    if (!inference.clustered)
        return Errors(p, PlainCovariance(jac, s2), result);
    const std::vector<size_t> cluster = RowClusters(p, result.clusters);
    if (result.clusters < 2) {
        result.findings.push_back("every row used is of one cluster: no clustered standard errors");
        return;
    }
    Errors(p, ClusterCovariance(jac, Residuals(p), cluster, result.clusters, p.parameters->size()), result);
}

// The rows whose result jumps within one Jacobian step of a free parameter's estimate (a switch
// point of the curve between p - h and p + h, where a difference spans the step): the jump
// (f(p + h) - f(p)) - (f(p) - f(p - h)) above 1e-6 of the result and a tenth of the two steps.
std::vector<size_t> RowsAtSteps(Problem& p)
{
    std::vector<size_t> lines;
    for (size_t i = 0; i < p.rows.size(); ++i)
        for (size_t k : p.free) {
            const double v = p.values[k], h = Step(v);
            std::vector<double> at = p.values;
            const double mid = Model(p, i, at);
            at[k] = v + h;
            const double up = Model(p, i, at) - mid;
            at[k] = v - h;
            const double down = mid - Model(p, i, at);
            const double jump = std::fabs(up - down);
            if (jump > 1e-6 * std::max(std::fabs(mid), 1.0) && jump > 0.1 * (std::fabs(up) + std::fabs(down))) {
                lines.push_back(p.rows[i]->line);
                break;
            }
        }
    p.evaluations += static_cast<int>(3 * p.free.size());
    return lines;
}

// "lines 4, 9, 17" (the first ten)
std::string Lines(const std::vector<size_t>& lines)
{
    std::string s = lines.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < lines.size() && i < 10; ++i)
        s += (i ? ", " : "") + std::to_string(lines[i]);
    return s + (lines.size() > 10 ? ", ..." : "");
}

// The finding of a sum of squares that overflows, naming the row of the largest residual.
std::string Overflow(const Problem& p)
{
    size_t worst = 0;
    double largest = -1.0;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const double r = std::fabs(ModelAt(p, i) - p.rows[i]->observed);
        if (!(r <= largest))
            largest = r, worst = i;
    }
    const Observation& row = *p.rows[worst];
    return "the sum of squares overflows (line " + std::to_string(row.line) + ": observed " +
           Shortest(row.observed) + ", fitted " + Shortest(ModelAt(p, worst)) +
           "): no fit is defined; rescale the observations or leave such rows out";
}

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

// The rows that can be used at `values` into `p` (its rows replaced), the reasons of the others
// into `result`. With `refuse`, too few rows for the parameters is a FitRefusal; without, it
// returns false and leaves `p` and `result` as they were.
bool Screen(const FitModel& model, const std::vector<Observation>& rows, const std::vector<double>& values,
            bool refuse, Problem& p, FitResult& result)
{
    std::vector<std::string> leftOut(rows.size());
    std::vector<const Observation*> used;
    for (size_t i = 0; i < rows.size(); ++i)
        if ((leftOut[i] = Unusable(model, rows[i], *p.parameters, values)).empty())
            used.push_back(&rows[i]);
    if (used.size() < p.parameters->size() || used.empty()) {
        if (!refuse)
            return false;
        std::string why;
        for (size_t i = 0; i < rows.size() && i < 3; ++i)
            why += (why.empty() ? "" : "; ") + ("line " + std::to_string(rows[i].line) + ": " + leftOut[i]);
        if (rows.empty())
            throw FitRefusal(0, "no rows of observations below the header");
        if (used.empty())
            throw FitRefusal(rows.front().line, "no row can be used (" + why + (rows.size() > 3 ? "; ..." : "") + ")");
        throw FitRefusal(used.front()->line, std::to_string(used.size()) + (used.size() == 1 ? " row" : " rows") +
                         " of observations for " + std::to_string(p.parameters->size()) +
                         " parameters: a fit needs at least as many rows as parameters");
    }
    result.rows = rows.size();
    result.leftOut = leftOut;
    p.rows = used;
    p.cachedAt.clear(); // the cached results are of the rows before
    p.rootWeight.clear();
    for (const Observation* row : used)
        p.rootWeight.push_back(std::sqrt(row->weight));
    result.used = p.rows.size();
    return true;
}

// The fit over the rows usable at the start, then again over those usable at its estimate until
// the two agree (at most `screenings` rounds): a row is judged at the estimate, not the start.
Search Settle(const FitModel& model, const std::vector<Observation>& rows, const FitLimits& limits, Problem& p,
              FitResult& result)
{
    Screen(model, rows, p.values, true, p, result);
    Search search = SearchIntegers(p, limits);
    for (int round = 1; round < screenings; ++round) {
        const std::vector<const Observation*> before = p.rows;
        FitResult screened = result;
        if (!Screen(model, rows, search.values, false, p, screened))
            break;
        result.rows = screened.rows, result.used = screened.used, result.leftOut = screened.leftOut;
        if (p.rows == before)
            break;
        p.values = search.values;
        const bool converged = search.converged;
        search = SearchIntegers(p, limits);
        search.converged = search.converged && converged;
    }
    return search;
}

// Each parameter's estimate, with the findings of those held at a bound.
void AtBounds(const Problem& p, const Search& search, FitResult& result)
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
}

// The findings of the integer parameter's ties: with the continuous ones that move along them,
// only a combination is determined.
void Ties(const Problem& p, const Search& search, FitResult& result)
{
    const std::vector<FitParameter>& params = *p.parameters;
    for (size_t k = 0; k < params.size(); ++k) {
        if (!params[k].isInteger() || search.ties.size() < 2)
            continue;
        const std::string tie = ValueList(search.ties) + " fit equally well; the lowest, " +
                                std::to_string(search.ties.front()) + ", is shown";
        if (search.tiedWith.empty()) {
            result.findings.push_back(Name(params[k]) + ": " + tie);
            continue;
        }
        std::vector<size_t> which = search.tiedWith;
        which.insert(std::upper_bound(which.begin(), which.end(), k), k);
        result.findings.push_back(Names(params, which) + " are not determined by these rows: only a combination "
                                  "of them enters the results (" + Name(params[k]) + " " + tie + ")");
    }
}

// Estimates, intervals and the findings that follow from them. With clusters, the intervals'
// Student t has G - 1 degrees of freedom.
void Estimates(Problem& p, const Search& search, const FitInference& inference, FitResult& result)
{
    AtBounds(p, search, result);
    Goodness(p, result);
    const size_t dof = result.dof = p.rows.size() - p.parameters->size();
    if (dof == 0)
        result.findings.push_back("as many rows as parameters: no degrees of freedom, no standard errors");
    if (!std::isfinite(result.sse))
        result.findings.push_back(Overflow(p));
    else if (!p.free.empty() && dof > 0)
        Uncertainty(p, inference, result);
    const size_t tDof = inference.clustered ? result.clusters - 1 : dof;
    for (ParameterEstimate& e : result.parameters) {
        if (std::isnan(e.standardError) || tDof == 0)
            continue;
        const double half = StudentT975(tDof) * e.standardError;
        e.lo = e.estimate - half;
        e.hi = e.estimate + half;
    }
    Ties(p, search, result);
    if (std::isfinite(result.sse) && !p.free.empty())
        if (const std::vector<size_t> steps = RowsAtSteps(p); !steps.empty())
            result.findings.push_back(Counted(steps.size(), "row") + " within a derivative's step of a switch "
                                      "point of the curve (" + Lines(steps) + "): the standard errors take " +
                                      (steps.size() == 1 ? "its" : "their") + " slope from a difference across the step");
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

// The bootstrap's percentile intervals in place of the others, for the free parameters: the
// rows used resampled by cluster (by row without clusters), each resample refitted within the
// bounds from the estimate, an integer parameter kept at its own; a parameter held at a bound at
// the estimate keeps its interval undefined.
void Resample(const Problem& p, const FitLimits& limits, const FitInference& inference, FitResult& result)
{
    size_t clusters = p.rows.size();
    std::vector<size_t> cluster(p.rows.size());
    for (size_t i = 0; i < cluster.size(); ++i)
        cluster[i] = i;
    if (inference.clustered)
        cluster = RowClusters(p, clusters);
    const Refit refit = [&](const std::vector<size_t>& rows, std::vector<double>& estimates) {
        Problem q = p;
        q.rows.clear();
        q.cachedAt.clear(); // the cached results are of p's rows
        q.rootWeight.clear();
        for (size_t i : rows)
            q.rows.push_back(p.rows[i]), q.rootWeight.push_back(p.rootWeight[i]);
        std::vector<bool> held;
        const bool converged = SolveBounded(q, limits, held);
        estimates = q.values;
        return converged;
    };
    const BootstrapIntervals b = Bootstrap(cluster, clusters, inference.bootstrap, inference.seed,
                                           p.values.size(), refit);
    result.bootstrapped = true;
    result.resamples = b.converged;
    for (size_t k : p.free) {
        ParameterEstimate& e = result.parameters[k];
        e.lo = b.converged ? b.lo[k] : nan;
        e.hi = b.converged ? b.hi[k] : nan;
    }
    if (b.converged < inference.bootstrap)
        result.findings.push_back(std::to_string(inference.bootstrap - b.converged) + " of " +
                                  std::to_string(inference.bootstrap) + " resamples did not converge; the "
                                  "percentiles are of the " + std::to_string(b.converged) + " that did");
}

// How the fit ended (fit.h's FitStatus): a continuous parameter inside its bounds without a
// standard error, or an integer one with ties, is not determined; a sum of squares that
// overflows, like a solver at its limit, is a failure.
FitStatus Ending(const std::vector<FitParameter>& params, const Search& search, const FitResult& result)
{
    if (!search.converged || !std::isfinite(result.sse))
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
              const std::vector<FitParameter>& parameters, const FitLimits& limits, const FitMethod& method,
              const FitInference& inference)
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
    if (inference.bootstrap > 0 && method.intervals == FitIntervals::profile)
        throw FitRefusal(0, "{intervals} profile and {bootstrap} " + std::to_string(inference.bootstrap) +
                         " ask for two kinds of intervals: ask for one");
    if (inference.bootstrap > limits.maxResamples)
        throw FitRefusal(0, "{bootstrap} " + std::to_string(inference.bootstrap) + ": at most " +
                         std::to_string(limits.maxResamples) + " resamples");
    p.values = StartValues(parameters);
    const Search search = Settle(model, rows, limits, p, result);
    p.values = search.values;
    p.free = FreeOf(parameters, search.held);
    Estimates(p, search, inference, result);
    result.fitStatus = Ending(parameters, search, result);
    if (method.intervals == FitIntervals::profile)
        ProfileIntervals(p, limits, result);
    if (inference.bootstrap > 0 && result.fitStatus != FitStatus::failed &&
        result.fitStatus != FitStatus::notDetermined && !p.free.empty())
        Resample(p, limits, inference, result);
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
