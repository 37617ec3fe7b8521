#!/usr/bin/env python3
"""Checks what `vdfhost fit ... -o RESIDUALS.csv --plot FIT.svg` wrote: every input row once, in
order, its bytes unchanged, followed by fitted, residual, status and reason; the residual the
double observed - fitted; the status ok and the reason empty for these rows; and in the chart
one observed-against-fitted point and one residual point per row.

    check_residuals.py INPUT.csv RESIDUALS.csv FIT.svg
"""
import sys
import xml.etree.ElementTree as ET

from verdict import verdict


def main():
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
    return verdict(wrong, "check_residuals: ", f"check_residuals: {len(rows) - 1} rows, {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
