#include "fit_chart.h"

#include "chart.h"
#include "numbers.h"
#include "plugin_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvo {

namespace {

const double panel = 420, gap = 90, margin = 70, top = 64, height = 420;

struct Axis {
    double lo = 0, hi = 1;
    void Take(double v)
    {
        if (std::isfinite(v) && std::fabs(v) < OutOfRangeImpedance)
            lo = std::min(lo, v), hi = std::max(hi, v);
    }
    double At(double v, double from, double to) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

std::string F(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string G(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// One panel's frame, its axis labels at both ends and its title.
void Frame(std::ostream& out, double x0, const Axis& ax, const Axis& ay, const char* xLabel,
           const char* yLabel)
{
    const double x1 = x0 + panel, y0 = top + height;
    out << "<rect x=\"" << F(x0) << "\" y=\"" << F(top) << "\" width=\"" << F(panel) << "\" height=\""
        << F(height) << "\" fill=\"none\" stroke=\"#333\"/>\n<g font-size=\"12\" fill=\"#333\">"
        << "<text x=\"" << F(x0) << "\" y=\"" << F(y0 + 18) << "\">" << G(ax.lo) << "</text><text x=\""
        << F(x1) << "\" y=\"" << F(y0 + 18) << "\" text-anchor=\"end\">" << G(ax.hi) << "</text>"
        << "<text x=\"" << F(x0 - 6) << "\" y=\"" << F(y0) << "\" text-anchor=\"end\">" << G(ay.lo)
        << "</text><text x=\"" << F(x0 - 6) << "\" y=\"" << F(top + 10) << "\" text-anchor=\"end\">"
        << G(ay.hi) << "</text></g>\n<text x=\"" << F(x0 + panel / 2) << "\" y=\"" << F(y0 + 42)
        << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">" << xLabel << "</text>\n"
        << "<text transform=\"translate(" << F(x0 - 48) << "," << F(top + height / 2)
        << ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">" << yLabel << "</text>\n";
}

void Dot(std::ostream& out, double x, double y, bool used, const char* colour, const char* cls)
{
    out << "<circle class=\"" << cls << "\" cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"3\" stroke=\""
        << colour << "\" fill=\"" << (used ? colour : "none") << "\"/>\n";
}

} // namespace

void WriteFitChart(const std::string& id, const ObservationTable& t, const FitResult& result, std::ostream& out)
{
    Axis fitted, residual, volume;
    fitted.lo = residual.lo = volume.lo = INFINITY;
    fitted.hi = residual.hi = volume.hi = -INFINITY;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        fitted.Take(result.fitted[i]), fitted.Take(t.rows[i].observed);
        residual.Take(t.rows[i].observed - result.fitted[i]), residual.Take(0.0);
        volume.Take(t.rows[i].in.volume);
    }
    for (Axis* a : {&fitted, &residual, &volume})
        if (!(a->lo < a->hi))
            a->lo = std::isfinite(a->lo) ? a->lo - 1 : 0, a->hi = a->lo + 2;
    const double width = margin + panel + gap + panel + 30, x2 = margin + panel + gap, y0 = top + height;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << F(width) << "\" height=\"" << F(y0 + 60)
        << "\" viewBox=\"0 0 " << F(width) << " " << F(y0 + 60)
        << "\" font-family=\"" << chartFont << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << F(margin) << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\" fill=\"#222\">"
        << id << ": fit to " << result.used << " of " << result.rows << " rows</text>\n"
        << "<text x=\"" << F(margin) << "\" y=\"48\" font-size=\"12\" fill=\"#555\">RMSE " << Shortest(result.rmse)
        << ", R^2 " << Shortest(result.r2) << "; hollow: left out</text>\n";
    Frame(out, margin, fitted, fitted, "fitted", "observed");
    Frame(out, x2, volume, residual, "volume", "residual (observed - fitted)");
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
