#include "fit_chart.h"

#include "chart.h"
#include "fit_digits.h"
#include "numbers.h"
#include "plugin_facts.h"
#include "plugin_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace talvo {

namespace {

const double panel = 420, gap = 90, margin = 70, top = 64, height = 420;

// An axis from the data's extremes out to round ticks: steps of 1, 2 or 5 times a power of ten,
// about five of them, the ends on a tick. Powers of ten are formed exactly (10^k by products of
// 10 up to 10^22, 10^-k as 1 / 10^k), so every target draws the same ticks.
struct Axis {
    double lo = 0, hi = 1;
    double step = 0;
    int place = 0; // the power of ten of the step's last digit
    void Take(double v)
    {
        if (std::isfinite(v) && std::fabs(v) < OutOfRangeImpedance)
            lo = std::min(lo, v), hi = std::max(hi, v);
    }
    double At(double v, double from, double to) const { return from + (v - lo) / (hi - lo) * (to - from); }
    void Round();
    std::vector<double> Ticks() const
    {
        std::vector<double> ticks;
        for (double k = std::round(lo / step); k * step <= hi * (1 + 0x1p-40) + step * 0x1p-40; k += 1)
            ticks.push_back(k * step);
        return ticks;
    }
};

double PowerOfTen(int k)
{
    double p = 1.0;
    for (int i = 0; i < std::min(std::abs(k), 22); ++i)
        p *= 10.0;
    return k < 0 ? 1.0 / p : p;
}

void Axis::Round()
{
    const double raw = (hi - lo) / 5.0;
    int k = 0;
    while (PowerOfTen(k) > raw && k > -300)
        --k;
    while (PowerOfTen(k + 1) <= raw && k < 300)
        ++k;
    const double unit = PowerOfTen(k);
    const double factor = raw / unit < 1.5 ? 1.0 : raw / unit < 3.5 ? 2.0 : raw / unit < 7.5 ? 5.0 : 10.0;
    step = factor * unit;
    place = factor == 10.0 ? k + 1 : k;
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
}

std::string F(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One panel's frame, its round ticks with light grid lines, its axis titles.
void Frame(std::ostream& out, double x0, const Axis& ax, const Axis& ay, const std::string& xLabel,
           const std::string& yLabel)
{
    const double x1 = x0 + panel, y0 = top + height;
    out << "<rect x=\"" << F(x0) << "\" y=\"" << F(top) << "\" width=\"" << F(panel) << "\" height=\""
        << F(height) << "\" fill=\"none\" stroke=\"#333\"/>\n<g font-size=\"12\" fill=\"#333\">";
    for (double v : ax.Ticks()) {
        const double x = ax.At(v, x0, x1);
        out << "<line class=\"grid\" x1=\"" << F(x) << "\" y1=\"" << F(top) << "\" x2=\"" << F(x) << "\" y2=\""
            << F(y0) << "\" stroke=\"#eeeeee\"/><text class=\"tick\" x=\"" << F(x) << "\" y=\"" << F(y0 + 18)
            << "\" text-anchor=\"middle\">" << RoundedAt(v, ax.place) << "</text>\n";
    }
    for (double v : ay.Ticks()) {
        const double y = ay.At(v, y0, top);
        out << "<line class=\"grid\" x1=\"" << F(x0) << "\" y1=\"" << F(y) << "\" x2=\"" << F(x1) << "\" y2=\""
            << F(y) << "\" stroke=\"#eeeeee\"/><text class=\"tick\" x=\"" << F(x0 - 6) << "\" y=\"" << F(y + 4)
            << "\" text-anchor=\"end\">" << RoundedAt(v, ay.place) << "</text>\n";
    }
    out << "</g>\n<text x=\"" << F(x0 + panel / 2) << "\" y=\"" << F(y0 + 42)
        << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">" << xLabel << "</text>\n"
        << "<text transform=\"translate(" << F(x0 - 48) << "," << F(top + height / 2)
        << ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">" << yLabel << "</text>\n";
}

// "fitted [s]", or the name alone for a quantity without a unit.
std::string Labelled(const std::string& name, const std::string& unit)
{
    return unit.empty() ? name : name + " [" + unit + "]";
}

// "J 0.706 ± 0.014, t0 8.94 ± 0.18": each estimate to the digits its standard error supports.
std::string Estimates(const std::vector<FitParameter>& parameters, const FitResult& result)
{
    std::string s;
    for (size_t k = 0; k < parameters.size() && k < result.parameters.size(); ++k) {
        const ParameterEstimate& e = result.parameters[k];
        s += (k ? ", " : "") + parameters[k].alias + " " + Readable(e.estimate, e.standardError) +
             (std::isnan(e.standardError) ? "" : " \u00b1 " + Readable(e.standardError, e.standardError));
    }
    return s;
}

void Dot(std::ostream& out, double x, double y, bool used, const char* colour, const char* cls)
{
    out << "<circle class=\"" << cls << "\" cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"3\" stroke=\""
        << colour << "\" fill=\"" << (used ? colour : "none") << "\"/>\n";
}

} // namespace

void WriteFitChart(const std::string& id, const ObservationTable& t, const std::vector<FitParameter>& parameters,
                   const FitResult& result, std::ostream& out)
{
    Axis fitted, residual, volume;
    fitted.lo = residual.lo = volume.lo = INFINITY;
    fitted.hi = residual.hi = volume.hi = -INFINITY;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        fitted.Take(result.fitted[i]), fitted.Take(t.rows[i].observed);
        residual.Take(t.rows[i].observed - result.fitted[i]), residual.Take(0.0);
        volume.Take(t.rows[i].in.volume);
    }
    for (Axis* a : {&fitted, &residual, &volume}) {
        if (!(a->lo < a->hi))
            a->lo = std::isfinite(a->lo) ? a->lo - 1 : 0, a->hi = a->lo + 2;
        a->Round();
    }
    const std::string unit = ResultUnit(t.binding.fact);
    const talvo::ArgumentFact* v = FindArgument(t.binding.fact, "volume");
    const std::string volumeUnit = v && v->unit ? v->unit : "";
    const double width = margin + panel + gap + panel + 30, x2 = margin + panel + gap, y0 = top + height;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << F(width) << "\" height=\"" << F(y0 + 60)
        << "\" viewBox=\"0 0 " << F(width) << " " << F(y0 + 60)
        << "\" font-family=\"" << chartFont << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << F(margin) << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\" fill=\"#222\">"
        << id << ": fit to " << result.used << " of " << result.rows << " rows</text>\n"
        << "<text class=\"estimates\" x=\"" << F(margin) << "\" y=\"48\" font-size=\"12\" fill=\"#555\">"
        << Estimates(parameters, result) << "; RMSE " << RoundedAt(result.rmse, SupportedPlace(result.rmse / 100))
        << (unit.empty() ? "" : " " + unit) << ", R\u00b2 " << RoundedAt(result.r2, -4) << "; hollow: left out</text>\n";
    Frame(out, margin, fitted, fitted, Labelled("fitted", unit), Labelled("observed", unit));
    Frame(out, x2, volume, residual, Labelled("volume", volumeUnit), Labelled("residual (observed - fitted)", unit));
    out << "<line class=\"equal\" x1=\"" << F(margin) << "\" y1=\"" << F(y0) << "\" x2=\"" << F(margin + panel)
        << "\" y2=\"" << F(top) << "\" stroke=\"#e6e6e6\" stroke-width=\"2\"/>\n<line class=\"zero\" x1=\""
        << F(x2) << "\" y1=\"" << F(residual.At(0, y0, top)) << "\" x2=\"" << F(x2 + panel) << "\" y2=\""
        << F(residual.At(0, y0, top)) << "\" stroke=\"#e6e6e6\" stroke-width=\"2\"/>\n";
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const double f = result.fitted[i], y = t.rows[i].observed, r = y - f;
        const bool used = result.leftOut[i].empty();
        if (std::isfinite(f) && std::isfinite(y) && f < OutOfRangeImpedance)
            Dot(out, fitted.At(f, margin, margin + panel), fitted.At(y, y0, top), used, ChartColour(0), "point");
        if (std::isfinite(r) && f < OutOfRangeImpedance)
            Dot(out, volume.At(t.rows[i].in.volume, x2, x2 + panel), residual.At(r, y0, top), used, ChartColour(1),
                "residual");
    }
    out << "</svg>\n";
}

} // namespace talvo
