#include "chart.h"

#include "curve.h"
#include "curve_walk.h"
#include "plugin_facts.h"
#include "numbers.h"
#include "refusal.h"
#include "typed_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace talvo {

namespace {

// Colour-blind safe palette.
const char* const colours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                               "#e69f00", "#56b4e9", "#7f3c8d", "#000000"};

const double minWidth = 900, height = 540;
const double left = 86, right = 660, top = 64, bottom = 470; // plot area
const double bandHeight = 9;
const double legendText = right + 52, legendFont = 12; // where a curve's label starts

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

std::string Label(double v, int digits)
{
    if (v == 0)
        return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// The labels of an axis's ticks: at least 6 significant digits, and as many as reach down to
// the digit in which neighbouring ticks differ (on an axis from 599.99999993 to 600.00000007,
// "599.99999994", "599.99999996", ...), more while two neighbours would read the same; 17 tell
// any two doubles apart.
std::vector<std::string> TickLabels(const std::vector<double>& ticks)
{
    int fewest = 6;
    for (size_t k = 1; k < ticks.size(); ++k) {
        const double step = ticks[k] - ticks[k - 1];
        const double largest = std::max(std::fabs(ticks[k]), std::fabs(ticks[k - 1]));
        if (step > 0 && largest > 0)
            fewest = std::max(fewest, static_cast<int>(std::floor(std::log10(largest)) -
                                                       std::floor(std::log10(step)) + 1));
    }
    std::vector<std::string> labels(ticks.size());
    for (int digits = std::min(fewest, 17); digits <= 17; ++digits) {
        bool distinct = true;
        for (size_t k = 0; k < ticks.size(); ++k) {
            labels[k] = Label(ticks[k], digits);
            distinct = distinct && (k == 0 || labels[k] != labels[k - 1]);
        }
        if (distinct)
            break;
    }
    return labels;
}

// Ticks at 1, 2 or 5 times a power of ten, about `count` of them and never more than
// 2 count + 2. The width is taken in halves: an axis across the doubles does not overflow.
std::vector<double> LinearTicks(double lo, double hi, int count)
{
    const double raw = (hi / 2 - lo / 2) / count * 2;
    if (!(raw > 0 && std::isfinite(raw)))
        return {};
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    double step = p;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) {
            step = m * p;
            break;
        }
    std::vector<double> ticks;
    const size_t most = 2 * static_cast<size_t>(count) + 2;
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9 && ticks.size() < most;
         t += step)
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
    // The range of the drawn samples. A piece's narrowed edge next to a gap is left out: the
    // curve may climb there to just below OutOfRangeImpedance, and the axis is the samples'.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
};

bool Drawable(double v, bool logY) { return CurveStatus(v) == ResultStatus::Ok && (!logY || v > 0); }

// A drawn piece: its narrowed edges where it meets a gap, the samples between.
std::vector<Point> Piece(const Curve& c, const Samples& s, const Run& r)
{
    std::vector<Point> piece;
    if (!r.atStart)
        piece.push_back({r.from, c(r.from)});
    for (size_t k = r.first; k <= r.last; ++k)
        piece.push_back({s.x[k], s.f[k]});
    if (!r.atEnd)
        piece.push_back({r.to, c(r.to)});
    return piece;
}

Series Trace(const Curve& c, const ChartSettings& s)
{
    Series series;
    const Samples samples = SampleCurve(c, s.volumes().from, s.volumes().to, s.points);
    const auto drawable = [&s](double v) { return Drawable(v, s.logY); };
    for (const Run& r : Runs(c, samples, drawable)) {
        if (drawable(samples.f[r.first])) {
            series.pieces.push_back(Piece(c, samples, r));
            for (size_t k = r.first; k <= r.last; ++k) {
                series.lowest = std::min(series.lowest, samples.f[k]);
                series.highest = std::max(series.highest, samples.f[k]);
            }
        } else
            series.gaps.push_back({r.from, r.to, OutOfRangeOrAbove(CurveStatus(samples.f[r.first]))});
    }
    return series;
}

// Whether every curve of the chart has the same integerValue; the subtitle names it then, and
// the legend otherwise.
bool OneInteger(const ChartSettings& s)
{
    for (const CurveSettings& c : s.curves)
        for (int32_t k : c.integers)
            if (k != s.curves.front().integers.front())
                return false;
    return true;
}

// Whether the plug-in reads Calc's integer input (one the list does not hold reads all).
bool ReadsInteger(const talvo::Plugin& p)
{
    for (const talvo::ReadInput& r : talvo::readInputs)
        if (r.isInteger)
            return Reads(p.fact(), r);
    return false;
}

// One curve per integer value for a plug-in that reads integerValue, one for another; the
// legend names a curve's integer where the curves differ in it and the plug-in reads it.
std::vector<Series> TraceAll(const std::vector<const talvo::Plugin*>& plugins,
                             const ChartSettings& s)
{
    std::vector<Series> all;
    const bool oneInteger = OneInteger(s);
    for (size_t i = 0; i < plugins.size(); ++i) {
        const bool readsInteger = ReadsInteger(*plugins[i]);
        const std::vector<int32_t>& integers = s.curves[i].integers;
        for (size_t k = 0; k < (readsInteger ? integers.size() : 1); ++k) {
            Series series = Trace(Curve(*plugins[i], s.curves[i].inputs, integers[k]), s);
            series.label = plugins[i]->id();
            if (readsInteger && !oneInteger)
                series.label += ", " + s.integerLabel + " " + std::to_string(integers[k]);
            all.push_back(std::move(series));
        }
    }
    return all;
}

// The impedance axis: its ends as values, and as drawn (their logarithms on a log scale).
struct ValueAxis {
    double lo, hi, glo, ghi;
};

// Doubles from lo to hi, counted.
uint64_t DoublesBetween(double lo, double hi) { return UlpDistance(lo, hi); }

// The decades a log axis may end at: powers of ten that are positive finite doubles.
constexpr double lowestDecade = -323, highestDecade = 308;

// The value range over the drawn samples, then the user's limits; rounded out to whole decades on
// a log scale, a little room at the open ends on a linear one, and on a linear scale at least
// minAxisDoubles wide.
ValueAxis FitValues(const std::vector<Series>& all, const ChartSettings& s)
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Series& series : all) {
        lo = std::min(lo, series.lowest);
        hi = std::max(hi, series.highest);
    }
    if (!(lo <= hi)) {
        lo = s.logY ? 1 : 0;
        hi = s.logY ? 10 : 1;
    }
    if (s.hasYMin)
        lo = s.yMin;
    if (s.hasYMax)
        hi = s.yMax;
    constexpr double largest = std::numeric_limits<double>::max();
    if (s.logY) {
        const double elo =
            std::min(highestDecade - 1, std::max(lowestDecade, std::floor(std::log10(lo))));
        const double ehi = std::min(highestDecade, std::max(elo + 1, std::ceil(std::log10(hi))));
        lo = std::pow(10.0, elo);
        hi = std::pow(10.0, ehi);
    } else if (DoublesBetween(lo, hi) < minAxisDoubles) {
        lo = std::max(-largest, lo - std::max(1.0, std::fabs(lo) * 0.1));
        hi = std::min(largest, hi + std::max(1.0, std::fabs(hi) * 0.1));
    } else {
        const double pad = (hi / 2 - lo / 2) * 0.08;
        if (!s.hasYMin)
            lo = std::max(-largest, lo - pad);
        if (!s.hasYMax)
            hi = std::min(largest, hi + pad);
    }
    return {lo, hi, s.logY ? std::log10(lo) : lo, s.logY ? std::log10(hi) : hi};
}

// From volume and value to the picture's coordinates.
class Scale {
public:
    Scale(const ChartSettings& s, const ValueAxis& axis)
        : from_(s.volumes().from), to_(s.volumes().to), logY_(s.logY), axis_(axis)
    {
    }
    double X(double v) const { return left + (v - from_) / (to_ - from_) * (right - left); }
    // Clamped a little outside the area; the clip path cuts it off there.
    double Y(double v) const
    {
        const double g = logY_ ? std::log10(v) : v;
        // In halves, exact but for subnormals: the axis may span more than the largest double.
        const double y =
            bottom - (g / 2 - axis_.glo / 2) / (axis_.ghi / 2 - axis_.glo / 2) * (bottom - top);
        return std::max(top - 20, std::min(bottom + 20, y));
    }
    const ValueAxis& axis() const { return axis_; }

private:
    double from_, to_;
    bool logY_;
    ValueAxis axis_;
};

// "impedance [s]", or each plug-in's unit when they differ.
std::string ValueTitle(const std::vector<const talvo::Plugin*>& plugins, bool logY)
{
    std::vector<std::string> units;
    for (const talvo::Plugin* p : plugins)
        units.push_back(ResultUnit(p->fact()));
    bool mixed = false;
    for (const std::string& u : units)
        mixed = mixed || u != units[0];
    std::string title = "impedance";
    if (mixed) {
        title += " (";
        for (size_t i = 0; i < plugins.size(); ++i)
            title += (i ? "; " : "") + plugins[i]->id() + ": " +
                     (units[i].empty() ? "no unit" : units[i]);
        title += ")";
    } else if (!units.empty() && !units[0].empty()) {
        title += " [" + units[0] + "]";
    }
    return title + (logY ? ", log scale" : "");
}

std::string Title(const std::vector<const talvo::Plugin*>& plugins, const ChartSettings& s)
{
    std::string title = s.title;
    if (title.empty())
        for (size_t i = 0; i < plugins.size(); ++i)
            title += (i ? ", " : "") + plugins[i]->name();
    return title;
}

// The fixed inputs that one of the plug-ins reads (a plug-in the list does not hold reads all).
std::string Subtitle(const std::vector<const talvo::Plugin*>& plugins, const ChartSettings& s)
{
    const talvo::CalcInputs& in = s.curves.front().inputs;
    const auto read = [&plugins](const talvo::ReadInput& r) {
        for (const talvo::Plugin* p : plugins)
            if (Reads(p->fact(), r))
                return true;
        return false;
    };
    std::string subtitle, integer;
    for (const talvo::ReadInput& r : talvo::readInputs) {
        if (r.real == &talvo::CalcInputs::volume || !read(r))
            continue;
        const int32_t first = s.curves.front().integers.front();
        if (!r.isInteger)
            subtitle += (subtitle.empty() ? "" : ", ") + std::string(r.name) + " " + Shortest(in.*r.real);
        else if (OneInteger(s))
            integer = s.integerLabel + " " + std::to_string(first);
    }
    if (!integer.empty())
        subtitle = integer + (subtitle.empty() ? "" : ", ") + subtitle;
    return subtitle;
}

const char* Colour(size_t series) { return ChartColour(series); }

// At least the width a text takes in a sans-serif font, in ems: each character at the widest of
// its kind in Helvetica or Arial.
double TextEms(const std::string& text)
{
    double ems = 0;
    for (const char c : text) {
        if (std::strchr("iljft,.:;' I!|", c))
            ems += 0.28;
        else if (std::strchr("r()-[]", c))
            ems += 0.34;
        else if (std::strchr("mwMW%&@", c))
            ems += 1.02;
        else
            ems += c >= 'A' && c <= 'Z' ? 0.78 : 0.6;
    }
    return ems;
}

// The legend's words for the out-of-range hatching; they start where the curves' labels do.
const char* const outOfRangeLegend = "out of range (>= 1e11), not drawn";

// The picture's width: wide enough for the longest label in the legend, uncut.
double Width(const std::vector<Series>& all)
{
    const auto fit = [](const std::string& text) { return std::ceil(legendText + TextEms(text) * legendFont + 8); };
    double width = minWidth;
    for (const Series& series : all) {
        width = std::max(width, fit(series.label));
        for (const Gap& g : series.gaps)
            if (g.outOfRange)
                width = std::max(width, fit(outOfRangeLegend));
    }
    return width;
}

// The SVG element, the clip path, a hatch pattern per series, the background and the titles.
void WriteHead(double width, size_t seriesCount, const std::string& title,
               const std::string& subtitle, std::ostream& out)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"" << chartFont << "\">\n"
        << "<defs>\n<clipPath id=\"area\"><rect x=\"" << left << "\" y=\"" << top << "\" width=\""
        << right - left << "\" height=\"" << bottom - top << "\"/></clipPath>\n";
    for (size_t i = 0; i < seriesCount; ++i) {
        const char* c = Colour(i);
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
}

void WriteVolumeTicks(const ChartSettings& s, const Scale& scale, std::ostream& out)
{
    const std::vector<double> ticks = LinearTicks(s.volumes().from, s.volumes().to, 8);
    const std::vector<std::string> labels = TickLabels(ticks);
    for (size_t k = 0; k < ticks.size(); ++k) {
        const double x = scale.X(ticks[k]);
        out << "<line x1=\"" << F(x) << "\" y1=\"" << top << "\" x2=\"" << F(x) << "\" y2=\"" << bottom
            << "\" stroke=\"#e6e6e6\"/><line x1=\"" << F(x) << "\" y1=\"" << bottom << "\" x2=\""
            << F(x) << "\" y2=\"" << bottom + 5 << "\" stroke=\"#333\"/><text x=\"" << F(x)
            << "\" y=\"" << bottom + 19 << "\" text-anchor=\"middle\">" << labels[k] << "</text>\n";
    }
}

// On a log scale every decade gets a line; labels thin out to about ten, as powers of ten from
// 10^4 on.
void WriteValueTicks(bool logY, const Scale& scale, std::ostream& out)
{
    const ValueAxis& a = scale.axis();
    std::vector<double> ticks;
    if (logY) {
        for (double e = std::round(a.glo); e <= std::round(a.ghi); ++e)
            ticks.push_back(std::pow(10.0, e));
    } else {
        ticks = LinearTicks(a.lo, a.hi, 7);
    }
    const size_t every = logY ? (ticks.size() + 9) / 10 : 1;
    const std::vector<std::string> labels = TickLabels(ticks);
    for (size_t k = 0; k < ticks.size(); ++k) {
        const double t = ticks[k], y = scale.Y(t);
        out << "<line x1=\"" << left << "\" y1=\"" << F(y) << "\" x2=\"" << right << "\" y2=\"" << F(y)
            << "\" stroke=\"#e6e6e6\"/><line x1=\"" << left - 5 << "\" y1=\"" << F(y) << "\" x2=\""
            << left << "\" y2=\"" << F(y) << "\" stroke=\"#333\"/>";
        if (k % every == 0) {
            const int e = static_cast<int>(std::lround(std::log10(t)));
            out << "<text x=\"" << left - 8 << "\" y=\"" << F(y + 4) << "\" text-anchor=\"end\">";
            if (logY && (e >= 4 || e <= -3))
                out << "10<tspan dy=\"-6\" font-size=\"9\">" << e << "</tspan>";
            else
                out << labels[k];
            out << "</text>";
        }
        out << "\n";
    }
}

void WriteAxes(const ChartSettings& s, const Scale& scale, const std::string& valueTitle,
               std::ostream& out)
{
    out << "<g font-size=\"12\" fill=\"#333\">\n";
    WriteVolumeTicks(s, scale, out);
    WriteValueTicks(s.logY, scale, out);
    out << "</g>\n<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << right - left
        << "\" height=\"" << bottom - top << "\" fill=\"none\" stroke=\"#333\"/>\n"
        << "<text x=\"" << (left + right) / 2 << "\" y=\"" << bottom + 42
        << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">volume</text>\n"
        << "<text transform=\"translate(" << left - 58 << "," << (top + bottom) / 2
        << ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\" fill=\"#222\">"
        << Escape(valueTitle) << "</text>\n";
}

void WriteCurves(const std::vector<Series>& all, const Scale& scale, std::ostream& out)
{
    out << "<g clip-path=\"url(#area)\" fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\">\n";
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& piece : all[i].pieces) {
            out << "<path class=\"curve\" data-series=\"" << i << "\" stroke=\"" << Colour(i) << "\" d=\"";
            for (size_t k = 0; k < piece.size(); ++k)
                out << (k ? " L" : "M") << F(scale.X(piece[k].x)) << "," << F(scale.Y(piece[k].y));
            out << "\"/>\n";
        }
    out << "</g>\n";
}

void WriteGap(const Series& series, size_t i, const Gap& g, const Scale& scale, std::ostream& out)
{
    const char* c = Colour(i);
    const double y = bottom - (i + 1) * (bandHeight + 2);
    const double x0 = scale.X(g.from), x1 = std::max(scale.X(g.to), x0 + 2);
    out << "<rect class=\"" << (g.outOfRange ? "out-of-range" : "not-finite")
        << "\" data-series=\"" << i << "\" data-from=\"" << Shortest(g.from) << "\" data-to=\"" << Shortest(g.to)
        << "\" x=\"" << F(x0) << "\" y=\"" << F(y) << "\" width=\"" << F(x1 - x0)
        << "\" height=\"" << bandHeight << "\" fill=\"url(#oor" << i << ")\" stroke=\"" << c
        << "\" stroke-width=\"0.8\"" << (g.outOfRange ? "" : " stroke-dasharray=\"2,2\"")
        << "><title>" << Escape(series.label) << ": "
        << (g.outOfRange ? "OutOfRangeImpedance or above" : "NaN or infinite") << " from "
        << Shortest(g.from) << " to " << Shortest(g.to) << "</title></rect>\n"
        << "<line x1=\"" << F(x0) << "\" y1=\"" << top << "\" x2=\"" << F(x0) << "\" y2=\""
        << F(y) << "\" stroke=\"" << c << "\" stroke-width=\"1\" stroke-dasharray=\"4,3\"/>\n";
}

// Which kinds of gap the chart shows, for the legend.
struct GapKinds {
    bool outOfRange = false, notFinite = false;
};

GapKinds WriteGaps(const std::vector<Series>& all, const Scale& scale, std::ostream& out)
{
    GapKinds kinds;
    out << "<g>\n";
    for (size_t i = 0; i < all.size(); ++i)
        for (const Gap& g : all[i].gaps) {
            (g.outOfRange ? kinds.outOfRange : kinds.notFinite) = true;
            WriteGap(all[i], i, g, scale, out);
        }
    out << "</g>\n";
    return kinds;
}

void WriteLegend(const std::vector<Series>& all, GapKinds gaps, bool logY, std::ostream& out)
{
    const double lx = right + 20;
    double ly = top + 6;
    out << "<g font-size=\"12\" fill=\"#222\">\n";
    for (size_t i = 0; i < all.size(); ++i, ly += 20)
        out << "<line x1=\"" << lx << "\" y1=\"" << ly << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly
            << "\" stroke=\"" << Colour(i) << "\" stroke-width=\"2.5\"/><text x=\"" << legendText << "\" y=\""
            << ly + 4 << "\">" << Escape(all[i].label) << "</text>\n";
    if (gaps.outOfRange || gaps.notFinite)
        ly += 8;
    if (gaps.outOfRange) {
        out << "<rect x=\"" << lx << "\" y=\"" << ly - 5 << "\" width=\"24\" height=\"" << bandHeight
            << "\" fill=\"url(#oor0)\" stroke=\"#333\" stroke-width=\"0.8\"/><text x=\"" << lx + 32
            << "\" y=\"" << ly + 4 << "\">" << outOfRangeLegend << "</text>\n";
        ly += 20;
    }
    if (gaps.notFinite)
        out << "<rect x=\"" << lx << "\" y=\"" << ly - 5 << "\" width=\"24\" height=\"" << bandHeight
            << "\" fill=\"url(#oor0)\" stroke=\"#333\" stroke-width=\"0.8\" stroke-dasharray=\"2,2\"/>"
            << "<text x=\"" << lx + 32 << "\" y=\"" << ly + 4 << "\">"
            << (logY ? "NaN, infinite or not positive" : "NaN or infinite") << "</text>\n";
    out << "</g>\n";
}

} // namespace

void CheckAxes(const ChartSettings& s)
{
    const Range& v = s.volumes();
    if (DoublesBetween(v.from, v.to) < minAxisDoubles)
        throw Refusal::Field("volume", "", Shortest(v.from) + " to " + Shortest(v.to) + " holds " +
                         std::to_string(DoublesBetween(v.from, v.to) + 1) +
                         " doubles; a chart needs at least " + std::to_string(minAxisDoubles));
    if (s.hasYMin && s.hasYMax && !s.logY && DoublesBetween(s.yMin, s.yMax) < minAxisDoubles)
        throw Refusal::Naming("{y-min} " + Shortest(s.yMin) + " to {y-max} " + Shortest(s.yMax) +
                         " holds " + std::to_string(DoublesBetween(s.yMin, s.yMax) + 1) +
                         " doubles; a chart needs at least " + std::to_string(minAxisDoubles));
    if (!s.logY)
        return;
    if (s.hasYMin && std::floor(std::log10(s.yMin)) < lowestDecade)
        throw Refusal::Field("y-min", "", Shortest(s.yMin) +
                         " on a log scale: the axis would end at a power of ten below 1e-323, "
                         "which is 0 as a double");
    if (s.hasYMax && std::ceil(std::log10(s.yMax)) > highestDecade)
        throw Refusal::Field("y-max", "", Shortest(s.yMax) +
                         " on a log scale: the axis would end at 1e309, beyond the largest "
                         "double");
}

void WriteChart(const std::vector<const talvo::Plugin*>& plugins, const ChartSettings& s,
                std::ostream& out)
{
    const std::vector<Series> all = TraceAll(plugins, s);
    const Scale scale(s, FitValues(all, s));
    WriteHead(Width(all), all.size(), Title(plugins, s), Subtitle(plugins, s), out);
    WriteAxes(s, scale, ValueTitle(plugins, s.logY), out);
    // Curves, then the bands of the stretches without a drawable value.
    WriteCurves(all, scale, out);
    const GapKinds gaps = WriteGaps(all, scale, out);
    WriteLegend(all, gaps, s.logY, out);
    out << "</svg>\n";
}

const char* ChartColour(size_t series) { return colours[series % std::size(colours)]; }

} // namespace talvo
