// The fit through the C interface (host_api.h): a request of typed fields as JSON, its refusals
// naming those fields, and the answer, on a model whose least squares have a closed form
// (t = t0 + J * volume / 1000, given as the caller's Calc), so that every expected estimate is
// derived here, not taken from the fit.
#include "host_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The caller's Calc: inputs in talvo_host_input_name's order (capacity, baseTime, volume,
// integerValue, periodLength, delayParameter, volumeDivisor).
double TALVO_CALL Line(const double* in, const void*) { return in[1] + in[5] * in[2] / 1000.0; }

struct Rows {
    std::vector<double> volume, observed;
};

// Volumes 200 to 2000 and observations of t0 + J v / 1000 with a fixed wobble.
Rows Made(double t0, double j)
{
    Rows r;
    for (int i = 1; i <= 10; ++i) {
        const double v = 200.0 * i;
        r.volume.push_back(v);
        r.observed.push_back(t0 + j * v / 1000.0 + ((i % 3) - 1) * 0.25);
    }
    return r;
}

// Ordinary least squares of observed on volume / 1000, the closed form: {t0, J}.
std::vector<double> Ols(const Rows& r)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(r.volume.size());
    for (size_t i = 0; i < r.volume.size(); ++i) {
        const double x = r.volume[i] / 1000.0;
        sx += x, sy += r.observed[i], sxx += x * x, sxy += x * r.observed[i];
    }
    const double j = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - j * sx) / n, j};
}

// The mean of observed - J v / 1000: t0's estimate with J held at j.
double T0Given(const Rows& r, double j)
{
    double s = 0;
    for (size_t i = 0; i < r.volume.size(); ++i)
        s += r.observed[i] - j * r.volume[i] / 1000.0;
    return s / static_cast<double>(r.volume.size());
}

struct Answer {
    std::string text;
    int32_t refused = -1;
    std::vector<double> residuals;
};

Answer FitRows(const Rows& r, const std::string& request)
{
    const double capacity = 0, t0 = 10, t = 0.25, j = 0.5, divisor = 1;
    const int32_t diameter = 20;
    const TalvoHostColumn columns[7] = {{&capacity, 0}, {&t0, 0}, {r.volume.data(), sizeof(double)},
                                        {&diameter, 0}, {&t, 0}, {&j, 0}, {&divisor, 0}};
    Answer a;
    a.residuals.assign(r.volume.size(), 0.0);
    std::vector<char> out(8192);
    const ptrdiff_t n = talvo_host_fit_rows("KV_4armig", Line, nullptr, request.c_str(), columns,
                                            static_cast<ptrdiff_t>(r.volume.size()), r.observed.data(),
                                            nullptr, a.residuals.data(), out.data(),
                                            static_cast<ptrdiff_t>(out.size()), &a.refused);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, static_cast<ptrdiff_t>(out.size()));
    a.text = out.data();
    return a;
}

// The number after "KEY": {"estimate": in the answer.
double Estimate(const std::string& json, const std::string& name)
{
    const size_t at = json.find("\"" + name + "\": {\"estimate\": ");
    EXPECT_NE(at, std::string::npos) << json;
    return std::stod(json.substr(at + name.size() + 17));
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(b), 1.0); }

TEST(FitRequest, EstimatesAndResidualsOfTheClosedForm)
{
    const Rows r = Made(8.0, 0.7);
    const std::vector<double> ols = Ols(r);
    const Answer a = FitRows(r, R"({"fit": ["J", "t0"]})");
    ASSERT_EQ(a.refused, 0) << a.text;
    EXPECT_TRUE(Near(Estimate(a.text, "baseTime"), ols[0])) << a.text;
    EXPECT_TRUE(Near(Estimate(a.text, "delayParameter"), ols[1])) << a.text;
    for (size_t i = 0; i < r.volume.size(); ++i)
        EXPECT_NEAR(a.residuals[i], r.observed[i] - (ols[0] + ols[1] * r.volume[i] / 1000.0), 1e-9);
    EXPECT_NE(a.text.find("\"status\": \"converged\", \"dof\": 8, \"evaluations\": "), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("\"bounds\": {\"delayParameter\": [0, null], \"baseTime\": [null, null]}"),
              std::string::npos) << a.text; // J's physics: 0 or more
    EXPECT_EQ(a.text.find("\"residuals\""), std::string::npos) << "residuals go into the array";
}

// Bounds as numbers, null for none; a parameter at a bound only while the rows push it out.
TEST(FitRequest, BoundsHoldOnlyWhereTheRowsPushOut)
{
    const Rows r = Made(8.0, 0.7);
    const std::vector<double> ols = Ols(r);
    struct Case {
        const char* request;
        double j; // held there; t0 then has its closed form
    } cases[] = {
        {R"({"fit": ["J", "t0"], "bounds": {"J": [null, 0.5]}})", 0.5},
        // Both bounds crossed by the unbounded optimum; only J's binds at the bounded one.
        {R"({"fit": ["J", "t0"], "bounds": {"J": [0.9, null], "t0": [null, 7.9]}})", 0.9},
    };
    for (const Case& c : cases) {
        const Answer a = FitRows(r, c.request);
        ASSERT_EQ(a.refused, 0) << a.text;
        ASSERT_GT(c.j > 0.7 ? ols[0] : 0.0, c.j > 0.7 ? 7.9 : -1.0) << "t0's unbounded estimate must cross 7.9";
        EXPECT_EQ(Estimate(a.text, "delayParameter"), c.j) << c.request;
        EXPECT_TRUE(Near(Estimate(a.text, "baseTime"), T0Given(r, c.j))) << c.request << "\n" << a.text;
        EXPECT_NE(a.text.find("\"status\": \"at_bound\""), std::string::npos) << a.text;
        EXPECT_EQ(a.text.find("baseTime (t0) is at its bound"), std::string::npos) << a.text;
    }
    // A falling line: J held at the physics' 0, t0 the mean.
    const Rows falling = Made(20.0, -2.0);
    const Answer a = FitRows(falling, R"({"fit": ["J", "t0"]})");
    EXPECT_EQ(Estimate(a.text, "delayParameter"), 0.0) << a.text;
    EXPECT_TRUE(Near(Estimate(a.text, "baseTime"), T0Given(falling, 0.0))) << a.text;
    // The request's own bound replaces the physics': J may then fall below 0.
    const Answer free = FitRows(falling, R"({"fit": ["J", "t0"], "bounds": {"J": [-10, 10]}})");
    EXPECT_TRUE(Near(Estimate(free.text, "delayParameter"), Ols(falling)[1])) << free.text;
}

// Each refusal names the request's field, the value as given and the argument; "{NAME}" stands
// for a field's name in the caller's words.
TEST(FitRequest, RefusalsNameTheRequestsFields)
{
    struct Case {
        const char* request;
        const char* want; // the refusal's start
    } cases[] = {
        {R"j({"fit": ["J"], "bounds": {"t0": [0, 1]}})j",
         R"j({"field": "bounds", "value": "t0", "argument": "baseTime", "file": "", "line": 0, "column": 0, "reason": "{arg} is not fitted ({fit})", "parts": "bounds\u0000t0\u0000baseTime\u0000\u00000\u00000\u0000\u0000{arg} is not fitted ({fit})\u0000", "words": "bounds 't0': baseTime is not fitted (fit)"})j"},
        {R"j({"fit": ["volume"]})j",
         R"j({"field": "fit", "value": "volume", "argument": "", )j"},
        {R"j({"fit": ["J", "delayParameter"]})j",
         R"j({"field": "fit", "value": "delayParameter", "argument": "delayParameter", )j"},
        {R"j({"fit": ["K"]})j",
         R"j({"field": "fit", "value": "K", "argument": "", "file": "", "line": 0, "column": 0, "reason": "not an argument KV_4armig reads (volume (volume), )j"},
        {R"j({"fit": []})j",
         R"j({"field": "fit", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "name the arguments to fit, e.g. {fit} J,t0")j"},
        {R"j({"fit": "J"})j",
         R"j({"field": "fit", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "a list of names expected, not a text")j"},
        {R"j({"fit": ["J"], "bounds": {"J": [1, 0]}})j",
         R"j({"field": "bounds", "value": "J", "argument": "delayParameter", "file": "", "line": 0, "column": 0, "reason": "the lower bound 1 is above the upper 0")j"},
        {R"j({"fit": ["J"], "bounds": {"J": "0:1"}})j",
         R"j({"field": "bounds", "value": "J", "argument": "", "file": "", "line": 0, "column": 0, "reason": "[FROM, TO] expected, not a text")j"},
        {R"j({"fit": ["diameter"], "bounds": {"diameter": [10, 20]}})j",
         R"j({"field": "bounds", "value": "diameter", "argument": "integerValue", "file": "", "line": 0, "column": 0, "reason": "outside diameter's domain (13 to 40)")j"},
        {R"j({"fit": ["J"], "colour": 1})j",
         R"j({"field": "", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "no field 'colour' in a fit's request")j"},
        {R"j({"fit": ["J"],})j",
         R"j({"field": "", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "JSON at byte 15: a member's name expected")j"},
        {R"j({"fit": ["J"], "bounds": {"J": [0, 1e999]}})j",
         R"j({"field": "", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "JSON at byte 36: 1e999 is beyond the largest double)j"},
        {R"j({"fit": ["J"], "decimal": ",", "thousands": ","})j",
         R"j({"field": "thousands", "value": ",", "argument": "", "file": "", "line": 0, "column": 0, "reason": "the same mark as {decimal}")j"},
        {R"j({"fit": ["J"], "delimiter": ":"})j",
         R"j({"field": "delimiter", "value": ":", )j"},
        {R"j({"fit": ["J"], "cluster": [1, 2]})j",
         R"j({"field": "cluster", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "2 labels for 10 rows: one label per row")j"},
        {R"j({"fit": ["J"], "cluster": "junction"})j",
         R"j({"field": "cluster", "value": "junction", "argument": "", "file": "", "line": 0, "column": 0, "reason": "rows given as columns take one label per row")j"},
        {R"j({"fit": ["J"], "bootstrap": -1})j",
         R"j({"field": "bootstrap", "value": "-1", "argument": "", "file": "", "line": 0, "column": 0, "reason": "a whole number from 0 to 2^53 expected")j"},
        {R"j({"fit": ["J"], "seed": 1.5})j",
         R"j({"field": "seed", "value": "1.5", )j"},
        {R"j({"fit": ["J"], "bootstrap": 100001})j",
         R"j({"field": "", "value": "", "argument": "", "file": "", "line": 0, "column": 0, "reason": "{bootstrap} 100001: at most 100000 resamples")j"},
    };
    const Rows r = Made(8.0, 0.7);
    for (const Case& c : cases) {
        const Answer a = FitRows(r, c.request);
        EXPECT_EQ(a.refused, 1) << c.request;
        EXPECT_EQ(a.text.rfind(c.want, 0), 0u) << c.request << "\n got " << a.text << "\nwant " << c.want;
    }
}

// The number after "KEY": {"estimate": E, "stderr": in the answer.
double StandardError(const std::string& json, const std::string& name)
{
    const size_t at = json.find("\"stderr\": ", json.find("\"" + name + "\": {\"estimate\": "));
    EXPECT_NE(at, std::string::npos) << json;
    return std::stod(json.substr(at + 10));
}

// Clusters of the closed form: CR1 derived here for ordinary least squares on x = v / 1000,
// B (sum_g u_g u_g^T) B with u_g = sum over the cluster's rows of (1, x) e, times
// G/(G-1) (N-1)/(N-K); the JSON says how many clusters.
TEST(FitRequest, ClusteredErrorsOfTheClosedForm)
{
    const Rows r = Made(8.0, 0.7);
    const std::vector<double> ols = Ols(r);
    const int cluster[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
    double a00 = 0, a01 = 0, a11 = 0, u[4][2] = {};
    for (size_t i = 0; i < r.volume.size(); ++i) {
        const double x = r.volume[i] / 1000.0, e = r.observed[i] - (ols[0] + ols[1] * x);
        a00 += 1, a01 += x, a11 += x * x;
        u[cluster[i]][0] += e, u[cluster[i]][1] += x * e;
    }
    const double det = a00 * a11 - a01 * a01, b[2][2] = {{a11 / det, -a01 / det}, {-a01 / det, a00 / det}};
    double m[2][2] = {};
    for (const auto& g : u)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                m[j][k] += g[j] * g[k];
    const double c = (4.0 / 3.0) * (9.0 / 8.0);
    double cov[2] = {};
    for (int d = 0; d < 2; ++d)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                cov[d] += b[d][j] * m[j][k] * b[k][d];
    const Answer a = FitRows(r, R"({"fit": ["t0", "J"], "cluster": ["a", "a", "a", 7, 7, 7, "c", "c", "d", "d"]})");
    ASSERT_EQ(a.refused, 0) << a.text;
    EXPECT_NEAR(StandardError(a.text, "baseTime") / std::sqrt(c * cov[0]), 1.0, 1e-7) << a.text;
    EXPECT_NEAR(StandardError(a.text, "delayParameter") / std::sqrt(c * cov[1]), 1.0, 1e-7) << a.text;
    EXPECT_NE(a.text.find("\"intervals\": \"wald\", \"bounds\""), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("\"clusters\": 4, \"correlation\""), std::string::npos) << a.text;
}

// A table's text read with the request's reading (its delimiter, decimal comma, a mapped column,
// a fixed value) gives the rows' estimates; null pointers are -1.
TEST(FitRequest, TableWithItsReading)
{
    const Rows r = Made(8.0, 0.7);
    std::string table = "q;delay\n";
    for (size_t i = 0; i < r.volume.size(); ++i) {
        std::string v = std::to_string(r.volume[i]), y = std::to_string(r.observed[i]);
        for (std::string* s : {&v, &y})
            for (char& ch : *s)
                ch = ch == '.' ? ',' : ch;
        table += v + ";" + y + "\n";
    }
    const char* request = R"({"fit": ["J", "t0"], "observed": "delay", "map": {"volume": "q"}, )"
                          R"("set": {"diameter": 20}, "decimal": ",", "delimiter": ";"})";
    std::vector<char> out(16384);
    int32_t refused = -1;
    const ptrdiff_t n = talvo_host_fit_table("KV_4armig", "Kreisverkehr_4armig", Line, nullptr, request,
                                             table.c_str(), "obs.csv", 0, out.data(),
                                             static_cast<ptrdiff_t>(out.size()), &refused);
    ASSERT_GT(n, 0);
    ASSERT_EQ(refused, 0) << out.data();
    Rows read = r; // the table holds the observations to 6 decimals, as to_string wrote them
    for (size_t i = 0; i < r.volume.size(); ++i)
        read.observed[i] = std::stod(std::to_string(r.observed[i]));
    const std::vector<double> ols = Ols(read);
    EXPECT_TRUE(Near(Estimate(out.data(), "delayParameter"), ols[1])) << out.data();
    EXPECT_TRUE(Near(Estimate(out.data(), "baseTime"), ols[0])) << out.data();
    EXPECT_NE(std::string(out.data()).find("\"residuals\": ["), std::string::npos);
    EXPECT_EQ(talvo_host_fit_table("KV_4armig", "x", Line, nullptr, nullptr, "", "t", 0, out.data(), 10, &refused), -1);
    EXPECT_EQ(talvo_host_fit_rows("KV_4armig", nullptr, nullptr, "{}", nullptr, 0, nullptr, nullptr, nullptr,
                                  out.data(), 10, &refused), -1);
}

} // namespace
