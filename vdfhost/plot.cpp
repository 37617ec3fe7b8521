#include "plot.h"

#include "curve.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vdfhost {

namespace {

// Colour-blind safe palette.
const char* const colours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                               "#e69f00", "#56b4e9", "#7f3c8d", "#000000"};

const double width = 900, height = 540;
const double left = 86, right = 660, top = 64, bottom = 470; // plot area
const double bandHeight = 9;

std::string Escape(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else if (c == '"') r += "&quot;";
        else r += c;
    }
    return r;
}

std::string F(double v) // coordinates: two decimals are plenty
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Label(double v)
{
    if (v == 0)
        return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Ticks at 1, 2 or 5 times a power of ten, about `count` of them.
std::vector<double> LinearTicks(double lo, double hi, int count)
{
    const double raw = (hi - lo) / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    double step = p;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) {
            step = m * p;
            break;
        }
    std::vector<double> ticks;
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step)
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

struct Point {
    double x, y;
};

struct Gap {
    double from, to; // volumes of the first and last value in the stretch
    bool outOfRange;
};

struct Series {
    std::string label;
    std::vector<std::vector<Point>> pieces; // volume, value
    std::vector<Gap> gaps;
};

bool Drawable(double v, bool logY) { return KindOf(v) == ValueKind::Finite && (!logY || v > 0); }

// The neighbouring doubles between a drawable and an undrawable volume.
void Narrow(const Curve& c, bool logY, double& lo, double& hi)
{
    const bool leftDrawable = Drawable(c(lo), logY);
    while (OrderKey(hi) - OrderKey(lo) > 1) {
        const int64_t a = OrderKey(lo), b = OrderKey(hi);
        const double m = FromOrderKey(a + (b - a) / 2);
        (Drawable(c(m), logY) == leftDrawable ? lo : hi) = m;
    }
}

Series Trace(const Curve& c, const PlotSettings& s)
{
    Series series;
    const int n = s.points;
    std::vector<double> x(n + 1), f(n + 1);
    for (int i = 0; i <= n; ++i) {
        x[i] = i == n ? s.to : s.from + (s.to - s.from) * i / n;
        f[i] = c(x[i]);
    }
    for (int i = 0; i <= n;) {
        int j = i;
        const bool drawable = Drawable(f[i], s.logY);
        while (j < n && Drawable(f[j + 1], s.logY) == drawable)
            ++j;
        if (drawable) {
            std::vector<Point> piece;
            if (i > 0) { // begin where the values begin
                double lo = x[i - 1], hi = x[i];
                Narrow(c, s.logY, lo, hi);
                piece.push_back({hi, c(hi)});
            }
            for (int k = i; k <= j; ++k)
                piece.push_back({x[k], f[k]});
            if (j < n) {
                double lo = x[j], hi = x[j + 1];
                Narrow(c, s.logY, lo, hi);
                piece.push_back({lo, c(lo)});
            }
            series.pieces.push_back(piece);
        } else {
            double from = x[i], to = x[j];
            if (i > 0) {
                double lo = x[i - 1], hi = x[i];
                Narrow(c, s.logY, lo, hi);
                from = hi;
            }
            if (j < n) {
                double lo = x[j], hi = x[j + 1];
                Narrow(c, s.logY, lo, hi);
                to = lo;
            }
            series.gaps.push_back({from, to, KindOf(f[i]) == ValueKind::OutOfRange});
        }
        i = j + 1;
    }
    return series;
}

} // namespace

void WritePlot(const std::vector<const talvo::Plugin*>& plugins, const PlotSettings& s,
               std::ostream& out)
{
    std::vector<Series> all;
    std::vector<std::string> units;
    for (const talvo::Plugin* p : plugins) {
        units.push_back(ResultUnit(p->id()));
        for (int32_t k : s.integers) {
            Series series = Trace(Curve(*p, s.inputs, k), s);
            series.label = p->id();
            if (s.integers.size() > 1)
                series.label += ", " + s.integerLabel + " " + std::to_string(k);
            all.push_back(std::move(series));
        }
    }

    // Value range over what is drawn, then the user's limits.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Series& series : all)
        for (const auto& piece : series.pieces)
            for (const Point& p : piece) {
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
    if (!(lo <= hi)) {
        lo = s.logY ? 1 : 0;
        hi = s.logY ? 10 : 1;
    }
    if (s.hasYMin)
        lo = s.yMin;
    if (s.hasYMax)
        hi = s.yMax;
    if (s.logY) {
        lo = std::pow(10.0, std::floor(std::log10(lo)));
        hi = std::pow(10.0, std::ceil(std::log10(hi)));
        if (hi <= lo)
            hi = lo * 10;
    } else {
        if (hi == lo) {
            lo -= std::max(1.0, std::fabs(lo) * 0.1);
            hi += std::max(1.0, std::fabs(hi) * 0.1);
        } else {
            // A little room at the ends the user left open.
            const double pad = (hi - lo) * 0.04;
            if (!s.hasYMin)
                lo -= pad;
            if (!s.hasYMax)
                hi += pad;
        }
    }
    const double glo = s.logY ? std::log10(lo) : lo, ghi = s.logY ? std::log10(hi) : hi;
    auto px = [&](double v) { return left + (v - s.from) / (s.to - s.from) * (right - left); };
    auto py = [&](double v) {
        const double g = s.logY ? std::log10(v) : v;
        // Clamped a little outside the area; the clip path cuts it off there.
        const double y = bottom - (g - glo) / (ghi - glo) * (bottom - top);
        return std::max(top - 20, std::min(bottom + 20, y));
    };

    std::string unit = units.empty() ? "" : units[0];
    bool mixed = false;
    for (const std::string& u : units)
        mixed = mixed || u != unit;
    std::string yTitle = "impedance";
    if (mixed) {
        yTitle += " (";
        for (size_t i = 0; i < plugins.size(); ++i)
            yTitle += (i ? "; " : "") + plugins[i]->id() + ": " +
                      (units[i].empty() ? "no unit" : units[i]);
        yTitle += ")";
    } else if (!unit.empty()) {
        yTitle += " [" + unit + "]";
    }
    std::string title = s.title;
    if (title.empty()) {
        for (size_t i = 0; i < plugins.size(); ++i)
            title += (i ? ", " : "") + plugins[i]->name();
    }
    const talvo::CalcInputs& in = s.inputs;
    std::string subtitle = "volumeDivisor " + Shortest(in.volumeDivisor) + ", capacity " +
                           Shortest(in.capacity) + ", baseTime " + Shortest(in.baseTime) +
                           ", periodLength " + Shortest(in.periodLength) + ", delayParameter " +
                           Shortest(in.delayParameter);
    if (s.integers.size() == 1)
        subtitle = s.integerLabel + " " + std::to_string(s.integers[0]) + ", " + subtitle;

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"Helvetica, Arial, sans-serif\">\n"
        << "<defs>\n<clipPath id=\"area\"><rect x=\"" << left << "\" y=\"" << top << "\" width=\""
        << right - left << "\" height=\"" << bottom - top << "\"/></clipPath>\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const char* c = colours[i % std::size(colours)];
        out << "<pattern id=\"oor" << i << "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
            << "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"" << c
            << "\" fill-opacity=\"0.15\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"" << c
            << "\" stroke-width=\"3\"/></pattern>\n";
    }
    out << "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << left << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\" fill=\"#222\">"
        << Escape(title) << "</text>\n"
        << "<text x=\"" << left << "\" y=\"48\" font-size=\"12\" fill=\"#555\">" << Escape(subtitle)
        << "</text>\n";

    // Grid and ticks.
    out << "<g font-size=\"12\" fill=\"#333\">\n";
    for (double t : LinearTicks(s.from, s.to, 8)) {
        const double x = px(t);
        out << "<line x1=\"" << F(x) << "\" y1=\"" << top << "\" x2=\"" << F(x) << "\" y2=\"" << bottom
            << "\" stroke=\"#e6e6e6\"/><line x1=\"" << F(x) << "\" y1=\"" << bottom << "\" x2=\""
            << F(x) << "\" y2=\"" << bottom + 5 << "\" stroke=\"#333\"/><text x=\"" << F(x)
            << "\" y=\"" << bottom + 19 << "\" text-anchor=\"middle\">" << Label(t) << "</text>\n";
    }
    std::vector<double> yTicks;
    if (s.logY) {
        for (double e = std::round(glo); e <= std::round(ghi); ++e)
            yTicks.push_back(std::pow(10.0, e));
    } else {
        yTicks = LinearTicks(lo, hi, 7);
    }
    // On a log scale every decade gets a line; labels thin out to about ten, as powers of ten
    // from 10^4 on.
    const size_t every = s.logY ? (yTicks.size() + 9) / 10 : 1;
    for (size_t k = 0; k < yTicks.size(); ++k) {
        const double t = yTicks[k], y = py(t);
        out << "<line x1=\"" << left << "\" y1=\"" << F(y) << "\" x2=\"" << right << "\" y2=\"" << F(y)
            << "\" stroke=\"#e6e6e6\"/><line x1=\"" << left - 5 << "\" y1=\"" << F(y) << "\" x2=\""
            << left << "\" y2=\"" << F(y) << "\" stroke=\"#333\"/>";
        if (k % every == 0) {
            const int e = static_cast<int>(std::lround(std::log10(t)));
            out << "<text x=\"" << left - 8 << "\" y=\"" << F(y + 4) << "\" text-anchor=\"end\">";
            if (s.logY && (e >= 4 || e <= -3))
                out << "10<tspan dy=\"-6\" font-size=\"9\">" << e << "</tspan>";
            else
                out << Label(t);
            out << "</text>";
        }
        out << "\n";
    }
    out << "</g>\n<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << right - left
        << "\" height=\"" << bottom - top << "\" fill=\"none\" stroke=\"#333\"/>\n"
        << "<text x=\"" << (left + right) / 2 << "\" y=\"" << bottom + 42
        << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">volume</text>\n"
        << "<text transform=\"translate(" << left - 58 << "," << (top + bottom) / 2
        << ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">"
        << Escape(yTitle + (s.logY ? ", log scale" : "")) << "</text>\n";

    // Curves, then the bands of the stretches without a drawable value.
    bool anyOutOfRange = false, anyNotFinite = false;
    out << "<g clip-path=\"url(#area)\" fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const char* c = colours[i % std::size(colours)];
        for (const auto& piece : all[i].pieces) {
            out << "<path class=\"curve\" data-series=\"" << i << "\" stroke=\"" << c << "\" d=\"";
            for (size_t k = 0; k < piece.size(); ++k)
                out << (k ? " L" : "M") << F(px(piece[k].x)) << "," << F(py(piece[k].y));
            out << "\"/>\n";
        }
    }
    out << "</g>\n<g>\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const char* c = colours[i % std::size(colours)];
        const double y = bottom - (i + 1) * (bandHeight + 2);
        for (const Gap& g : all[i].gaps) {
            (g.outOfRange ? anyOutOfRange : anyNotFinite) = true;
            const double x0 = px(g.from), x1 = std::max(px(g.to), x0 + 2);
            out << "<rect class=\"" << (g.outOfRange ? "out-of-range" : "not-finite")
                << "\" data-series=\"" << i << "\" data-from=\"" << Shortest(g.from) << "\" data-to=\"" << Shortest(g.to)
                << "\" x=\"" << F(x0) << "\" y=\"" << F(y) << "\" width=\"" << F(x1 - x0)
                << "\" height=\"" << bandHeight << "\" fill=\"url(#oor" << i << ")\" stroke=\"" << c
                << "\" stroke-width=\"0.8\"" << (g.outOfRange ? "" : " stroke-dasharray=\"2,2\"")
                << "><title>" << Escape(all[i].label) << ": "
                << (g.outOfRange ? "OutOfRangeImpedance" : "NaN or infinite") << " from "
                << Shortest(g.from) << " to " << Shortest(g.to) << "</title></rect>\n"
                << "<line x1=\"" << F(x0) << "\" y1=\"" << top << "\" x2=\"" << F(x0) << "\" y2=\""
                << F(y) << "\" stroke=\"" << c << "\" stroke-width=\"1\" stroke-dasharray=\"4,3\"/>\n";
        }
    }
    out << "</g>\n";

    // Legend.
    const double lx = right + 20;
    double ly = top + 6;
    out << "<g font-size=\"12\" fill=\"#222\">\n";
    for (size_t i = 0; i < all.size(); ++i, ly += 20) {
        const char* c = colours[i % std::size(colours)];
        out << "<line x1=\"" << lx << "\" y1=\"" << ly << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly
            << "\" stroke=\"" << c << "\" stroke-width=\"2.5\"/><text x=\"" << lx + 32 << "\" y=\""
            << ly + 4 << "\">" << Escape(all[i].label) << "</text>\n";
    }
    if (anyOutOfRange || anyNotFinite) {
        ly += 8;
        if (anyOutOfRange) {
            out << "<rect x=\"" << lx << "\" y=\"" << ly - 5 << "\" width=\"24\" height=\"" << bandHeight
                << "\" fill=\"url(#oor0)\" stroke=\"#333\" stroke-width=\"0.8\"/><text x=\"" << lx + 32
                << "\" y=\"" << ly + 4 << "\">out of range (1e11), not drawn</text>\n";
            ly += 20;
        }
        if (anyNotFinite) {
            out << "<rect x=\"" << lx << "\" y=\"" << ly - 5 << "\" width=\"24\" height=\"" << bandHeight
                << "\" fill=\"url(#oor0)\" stroke=\"#333\" stroke-width=\"0.8\" stroke-dasharray=\"2,2\"/>"
                << "<text x=\"" << lx + 32 << "\" y=\"" << ly + 4 << "\">"
                << (s.logY ? "NaN, infinite or not positive" : "NaN or infinite") << "</text>\n";
        }
    }
    out << "</g>\n</svg>\n";
}

} // namespace vdfhost
