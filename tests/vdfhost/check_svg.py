#!/usr/bin/env python3
"""Checks a chart written by vdfhost plot.

check_svg.py FILE [--gap-from X] [--gaps N] [--curves-at-least N] [--label TEXT]...

- FILE is well-formed XML with an <svg> root and a clip path giving the plot area;
- no point of a curve lies inside a stretch of the same curve (data-series) marked out of range
  or not finite, and no line segment crosses such a stretch: those stretches are gaps, not values drawn at 1e11;
- every curve point lies within the plot area, give or take the 20 pixels the clip cuts off;
- --gaps N: exactly N marked stretches; --gap-from X: one of them starts at volume X, written as
  vdfhost writes doubles; --curves-at-least N: at least N drawn pieces; --label: legend texts.
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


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


if __name__ == "__main__":
    main()
