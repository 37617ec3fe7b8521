#!/usr/bin/env python3
"""Checks a chart written by vdfhost plot.

check_svg.py FILE [--gap-from X] [--gaps N] [--curves-at-least N] [--label TEXT]...
             [--absent REGEX]... [--volume-ticks LABEL,LABEL,...] [--values-below V]

- FILE is well-formed XML with an <svg> root and a clip path giving the plot area;
- no point of a curve lies inside a stretch of the same curve (data-series) marked out of range
  or not finite, and no line segment crosses such a stretch: those stretches are gaps, not values drawn at 1e11;
- every curve point lies within the plot area, give or take the 20 pixels the clip cuts off;
- --gaps N: exactly N marked stretches; --gap-from X: one of them starts at volume X, written as
  vdfhost writes doubles; --curves-at-least N: at least N drawn pieces; --label: legend texts;
  --absent: no text matches; --volume-ticks: the volume axis's labels, in order;
  --values-below V: every label of the impedance axis is a number below V;
- every text right of the plot area (the legend) ends inside the picture, its width taken from
  Helvetica's (and Arial's) character widths.
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"

# Helvetica's advance widths in thousandths of an em, printable ASCII from the space on.
HELVETICA = [278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
             556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
             1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
             667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
             333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
             556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584]


def text_width(text, size):
    return sum(HELVETICA[ord(c) - 32] if 32 <= ord(c) < 127 else 1000 for c in text) * size / 1000


def fail(message):
    print(message)
    sys.exit(1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--gap-from")
    ap.add_argument("--gaps", type=int)
    ap.add_argument("--curves-at-least", type=int, default=1)
    ap.add_argument("--label", action="append", default=[])
    ap.add_argument("--absent", action="append", default=[])
    ap.add_argument("--volume-ticks")
    ap.add_argument("--values-below", type=float)
    a = ap.parse_args()
    try:
        root = ET.parse(a.file).getroot()
    except ET.ParseError as e:
        fail("%s is not well-formed XML: %s" % (a.file, e))
    if root.tag != NS + "svg":
        fail("root element is %s, not svg" % root.tag)
    clip = root.find(".//%sclipPath/%srect" % (NS, NS))
    if clip is None:
        fail("no clip path for the plot area")
    left, top = float(clip.get("x")), float(clip.get("y"))
    right, bottom = left + float(clip.get("width")), top + float(clip.get("height"))

    bands = [r for r in root.iter(NS + "rect") if r.get("class") in ("out-of-range", "not-finite")]
    spans = {}
    for r in bands:
        x = float(r.get("x"))
        spans.setdefault(r.get("data-series"), []).append((x, x + float(r.get("width"))))
    paths = [p for p in root.iter(NS + "path") if p.get("class") == "curve"]
    if a.gaps is not None and len(bands) != a.gaps:
        fail("%d marked stretches, wanted %d" % (len(bands), a.gaps))
    if a.gap_from is not None and not any(r.get("data-from") == a.gap_from for r in bands):
        fail("no marked stretch starts at %s (starts: %s)"
             % (a.gap_from, [r.get("data-from") for r in bands]))
    if len(paths) < a.curves_at_least:
        fail("%d curve pieces, wanted at least %d" % (len(paths), a.curves_at_least))
    for p in paths:
        points = [(float(x), float(y)) for x, y in re.findall(r"[ML]([-0-9.]+),([-0-9.]+)", p.get("d"))]
        if not points:
            fail("a curve piece without points")
        for x, y in points:
            if not (left - 0.01 <= x <= right + 0.01 and top - 20.01 <= y <= bottom + 20.01):
                fail("curve point (%g, %g) outside the plot area" % (x, y))
            for lo, hi in spans.get(p.get("data-series"), []):
                if lo + 0.5 < x < hi - 0.5:
                    fail("curve point at x %g inside a gap %g..%g" % (x, lo, hi))
        for (x0, _), (x1, _) in zip(points, points[1:]):
            for lo, hi in spans.get(p.get("data-series"), []):
                if x0 < lo + 0.5 and x1 > hi - 0.5 and hi - lo > 1:
                    fail("a line segment crosses the gap %g..%g" % (lo, hi))
    texts = ["".join(t.itertext()) for t in root.iter(NS + "text")]
    for label in a.label:
        if label not in texts:
            fail("no text '%s' in the chart" % label)
    for pattern in a.absent:
        found = [t for t in texts if re.search(pattern, t)]
        if found:
            fail("texts matching '%s' in the chart: %s" % (pattern, found))
    check_legend_fits(root, right)
    if a.values_below is not None:
        check_value_axis(root, left, a.values_below)
    if a.volume_ticks is not None:
        ticks = ["".join(t.itertext()) for t in root.iter(NS + "text")
                 if t.get("text-anchor") == "middle" and t.get("y") == "%g" % (bottom + 19)]
        if ticks != a.volume_ticks.split(","):
            fail("volume ticks %s, wanted %s" % (ticks, a.volume_ticks.split(",")))


def check_value_axis(root, left, below):
    ticks = ["".join(t.itertext()) for t in root.iter(NS + "text")
             if t.get("text-anchor") == "end" and t.get("x") is not None and float(t.get("x")) < left]
    if not ticks:
        fail("no labels on the impedance axis")
    for t in ticks:
        if not float(t) < below:
            fail("the impedance axis reaches %s, not below %g (labels %s)" % (t, below, ticks))


def check_legend_fits(root, right):
    width = float(root.get("width"))
    for t in root.iter(NS + "text"):
        if t.get("x") is None or float(t.get("x")) <= right or t.get("text-anchor"):
            continue
        text = "".join(t.itertext())
        end = float(t.get("x")) + text_width(text, 12)
        if end > width:
            fail("the legend text '%s' ends at %.1f, beyond the width %g" % (text, end, width))


if __name__ == "__main__":
    main()
