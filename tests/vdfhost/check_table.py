#!/usr/bin/env python3
"""Checks what `vdfhost table ... --bits` wrote against an evaluation of its own.

    check_table.py INPUT.csv OUTPUT.csv

Every input row must come out once, in order, with its fields unchanged; impedance_bits must be
the bits of the result that tests/conformance/data/reference.py computes for the row (its
plugin column naming the plug-in, the other read arguments from the columns named like them
or like the plug-in's names for them, else the plug-in list's defaults), impedance must read
back to the same double, status must be the label that result gets, and reason empty exactly
when the status is ok. Prints each wrong row
with wanted and got, and exits 1 when there is one.
"""
import csv
import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "conformance" / "data"))
sys.path.insert(0, str(ROOT / "plugins"))
import plugin_model  # noqa: E402
import reference  # noqa: E402

OUT_OF_RANGE = 1.0e11
ORDER = ["capacity", "baseTime", "volume", "integerValue", "periodLength", "delayParameter",
         "volumeDivisor"]


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def status(r, reads_base_time, base_time):
    if math.isnan(r):
        return "nan"
    if math.isinf(r):
        return "infinite"
    if r == OUT_OF_RANGE:
        return "out_of_range"
    if r > OUT_OF_RANGE:
        return "above_out_of_range"
    if reads_base_time and r < base_time:
        return "below_base_time"
    return "ok"


def plugins_by_name():
    listed = plugin_model.load().plugins
    names = {}
    for p in listed:
        for key in ("id", "name", "project", "output"):
            names[p[key].lower()] = p
    return names


def expected(row, plugin):
    """The result and status of one row, and the arguments it was computed from."""
    lower = {k.strip().lower(): v for k, v in row.items()}
    values = {"capacity": 1000.0, "baseTime": 10.0, "volume": 1000.0, "integerValue": 20,
              "periodLength": 0.25, "delayParameter": 0.5, "volumeDivisor": 1.0}
    for a in plugin["arguments"]:
        text = lower.get(a["argument"].lower(), lower.get(a["alias"].lower(), a["default"]))
        values[a["argument"]] = int(text) if a["argument"] == "integerValue" else float(text)
    r = reference.CALC[plugin["project"]](*(values[k] for k in ORDER))
    reads_base_time = any(a["argument"] == "baseTime" for a in plugin["arguments"])
    return r, status(r, reads_base_time, values["baseTime"]), values


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    names = plugins_by_name()
    with open(argv[1], newline="", encoding="utf-8-sig") as f:
        inputs = list(csv.DictReader(f))
    with open(argv[2], newline="", encoding="utf-8-sig") as f:
        outputs = list(csv.DictReader(f))
    wrong = []
    if len(inputs) != len(outputs):
        wrong.append(f"{len(outputs)} rows written, {len(inputs)} read")
    for n, (i, o) in enumerate(zip(inputs, outputs), start=2):
        kept = {k: o.get(k) for k in i}
        if kept != i:
            wrong.append(f"line {n}: fields {i} came out as {kept}")
        r, want_status, values = expected(i, names[i["plugin"].strip().lower()])
        got = int(o["impedance_bits"], 16)
        if got != bits(r) or bits(float(o["impedance"])) != got or o["status"] != want_status:
            wrong.append(f"line {n} ({i['plugin']}, {values}): wanted {bits(r):#018x} {want_status}, "
                         f"got {got:#018x} "
                         f"({o['impedance']}) {o['status']}")
        if (o.get("reason") == "") != (want_status == "ok") or o.get("reason") is None:
            wrong.append(f"line {n}: status {want_status} with reason {o.get('reason')!r}: a "
                         "reason is given for every result but an ok one")
    for w in wrong[:20]:
        print(w)
    print(f"check_table: {len(outputs)} rows, {len(wrong)} wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
