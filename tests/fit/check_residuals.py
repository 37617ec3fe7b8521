#!/usr/bin/env python3
"""Checks what `vdfhost fit ... -o RESIDUALS.csv --plot FIT.svg` wrote: every input row once, in
order, its bytes unchanged, followed by fitted, residual, status and reason; the residual the
double observed - fitted; the status ok and the reason empty for these rows; and in the chart
one observed-against-fitted point and one residual point per row, axes of round ticks (steps of
1, 2 or 5 times a power of ten, at least three) that hold every point and end within a step of
the outermost ones, the units in the axes' titles and the estimates in the title.

    check_residuals.py INPUT.csv RESIDUALS.csv FIT.svg
    check_residuals.py --faults      the chart checks fed the chart as it was (ends only, no units)
"""
import math
import sys
import xml.etree.ElementTree as ET

from verdict import verdict


SVG = "{http://www.w3.org/2000/svg}"


def round_step(values):
    """Whether the values are evenly spaced by 1, 2 or 5 times a power of ten."""
    steps = [b - a for a, b in zip(values, values[1:])]
    if len(values) < 3 or max(steps) - min(steps) > 1e-9 * max(steps):
        return False
    mantissa = steps[0] / 10 ** math.floor(math.log10(steps[0]))
    return any(abs(mantissa - m) < 1e-9 for m in (1, 2, 5))


def check_axes(svg):
    """Each panel's ticks (the x axis's centred below it, the y axis's at its left) against its
    points; the axes' titles and the title."""
    wrong = []
    texts = [t for t in svg.iter(SVG + "text")]
    ticks = [t for t in texts if t.get("class") == "tick"]
    for cls, left, right in (("point", 0, 500), ("residual", 500, 1100)):
        dots = [c for c in svg.iter(SVG + "circle") if c.get("class") == cls]
        xs = sorted((float(t.get("x")), float(t.text)) for t in ticks
                    if t.get("text-anchor") == "middle" and left <= float(t.get("x")) < right)
        ys = sorted((-float(t.get("y")), float(t.text)) for t in ticks
                    if t.get("text-anchor") == "end" and left <= float(t.get("x")) < right)
        for axis, marks, coord, sign in (("x", xs, "cx", 1), ("y", ys, "cy", -1)):
            values = [v for _, v in marks]
            if not round_step(values):
                wrong.append(f"{cls} panel, {axis} axis: ticks {values} are not round")
                continue
            at = [sign * float(d.get(coord)) for d in dots]
            low, high = marks[0][0] - 4.5 * (axis == "y"), marks[-1][0] - 4.5 * (axis == "y")
            step = (marks[-1][0] - marks[0][0]) / (len(marks) - 1)
            if min(at) < low - 0.01 or max(at) > high + 0.01 or min(at) - low > step or high - max(at) > step:
                wrong.append(f"{cls} panel, {axis} axis: ticks from {values[0]} to {values[-1]} do not fit "
                             f"the points ({low} to {high} against {min(at)} to {max(at)})")
    words = [t.text or "" for t in texts]
    for want in ("fitted [s]", "observed [s]", "volume [veh/h]", "residual (observed - fitted) [s]"):
        if want not in words:
            wrong.append(f"no axis title {want!r}")
    if not any(w.startswith("J ") and " \u00b1 " in w and "t0 " in w for w in words):
        wrong.append(f"no estimates in the title: {words[:2]}")
    return wrong


# The chart as it was before its axes were rounded: the data's extremes as its only labels, no
# units, no estimates. check_axes must find each fault in it.
OLD_CHART = """<svg xmlns="http://www.w3.org/2000/svg">
<text x="70" y="28">KV_4armig: fit to 2 of 2 rows</text><text x="70" y="48">RMSE 1.5, R^2 0.99</text>
<g><text x="70" y="502">6.923</text><text x="490" y="502" text-anchor="end">153.2</text>
<text x="64" y="484" text-anchor="end">6.923</text><text x="64" y="74" text-anchor="end">153.2</text></g>
<text>fitted</text><text>observed</text><text>volume</text><text>residual (observed - fitted)</text>
<circle class="point" cx="70" cy="484"/><circle class="point" cx="490" cy="64"/>
<circle class="residual" cx="580" cy="300"/><circle class="residual" cx="1000" cy="200"/></svg>"""


def faults():
    """check_axes fed the old chart: every fault named."""
    found = check_axes(ET.fromstring(OLD_CHART))
    want = ["point panel, x axis", "point panel, y axis", "residual panel, x axis", "fitted [s]",
            "volume [veh/h]", "no estimates"]
    missed = [w for w in want if not any(w in f for f in found)]
    return verdict([f"check_axes misses: {m}" for m in missed], "check_residuals: ",
                   f"check_residuals: the old chart, {len(want) - len(missed)} of {len(want)} faults found")


def main():
    if sys.argv[1:] == ["--faults"]:
        return faults()
    given, written, chart = sys.argv[1:4]
    rows = open(given, newline="").read().splitlines()
    out = open(written, newline="").read().splitlines()
    wrong = []
    if out[0] != rows[0] + ",fitted,residual,status,reason":
        wrong.append(f"header {out[0]!r}")
    if len(out) != len(rows):
        wrong.append(f"{len(out)} lines, the input has {len(rows)}")
    for i, (a, b) in enumerate(zip(rows[1:], out[1:]), start=2):
        if not b.startswith(a + ","):
            wrong.append(f"line {i}: {b!r} does not begin with the input row {a!r}")
            continue
        fitted, residual, status, reason = b[len(a) + 1:].split(",")
        observed = float(a.split(",")[-1])
        if float(residual) != observed - float(fitted) or status != "ok" or reason:
            wrong.append(f"line {i}: {b!r}")
    svg = ET.parse(chart).getroot()
    circles = [c.get("class") for c in svg.iter("{http://www.w3.org/2000/svg}circle")]
    for cls in ("point", "residual"):
        if circles.count(cls) != len(rows) - 1:
            wrong.append(f"the chart has {circles.count(cls)} {cls} circles for {len(rows) - 1} rows")
    wrong += check_axes(svg)
    return verdict(wrong, "check_residuals: ", f"check_residuals: {len(rows) - 1} rows, {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
