#!/usr/bin/env python3
"""The intervals' coverage where rows share their junction: 200 data sets (seeds 1 to 200) of 15
four-arm roundabouts x 8 rows (make_observations.clustered: J 0.7, t0 9, junction offsets of sd
1.5 s, noise sd 1 s), each fitted by vdfhost fit --fit J,t0 three ways: plain (rows taken as
independent), --cluster junction (CR1) and --cluster junction --bootstrap 200 (percentiles of
the resampled junctions). Counts the data sets whose 95% interval holds the true value, and the
intervals' mean width; writes the figures to docs/fit-coverage.md.

    coverage_study.py VDFHOST PLUGIN           rewrite docs/fit-coverage.md
    coverage_study.py --check VDFHOST PLUGIN   exit 1 when the clustered intervals of t0 and J
        do not hold the truth in 88 to 99% of the data sets, when the plain ones of t0 do (they
        must fail: the junction offsets make them too narrow), or when the document is not
        what this run writes

The data sets and vdfhost's bits are the same on every target, so the document is too.
"""
import json
import pathlib
import random
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
import make_observations as M  # noqa: E402
from verdict import verdict  # noqa: E402

DOC = ROOT / "docs" / "fit-coverage.md"
SETS = 200
WAYS = {"plain": [], "clustered (CR1)": ["--cluster", "junction"],
        "cluster bootstrap": ["--cluster", "junction", "--bootstrap", "200", "--seed", "1"]}
NAMES = {"delayParameter": "J", "baseTime": "t0"}
BAND = (0.88, 0.99)


def study(vdfhost, plugin):
    held = {(w, n): 0 for w in WAYS for n in NAMES}
    width = {(w, n): 0.0 for w in WAYS for n in NAMES}
    with tempfile.TemporaryDirectory() as tmp:
        for seed in range(1, SETS + 1):
            path = pathlib.Path(tmp) / f"set{seed}.csv"
            path.write_text(M.text(M.clustered(random.Random(seed))))
            for way, options in WAYS.items():
                p = subprocess.run([vdfhost, "fit", plugin, str(path), "--fit", "J,t0", *options, "--json"],
                                   capture_output=True, text=True, check=True)
                parameters = json.loads(p.stdout)["parameters"]
                for name in NAMES:
                    lo, hi = parameters[name]["ci95"]
                    held[way, name] += lo <= M.CLUSTERED_TRUTH[name] <= hi
                    width[way, name] += (hi - lo) / SETS
    return held, width


def document(held, width):
    lines = [
        "# The fit's intervals where rows share their junction",
        "",
        "Written by `tests/fit/coverage_study.py` (checked by the test `fit.coverage`); do not edit.",
        "",
        f"{SETS} data sets of 15 four-arm roundabouts × 8 rows each (diameters 18 to 34, volumes 300 to",
        "2600 veh/h), made from J 0.7, T 0.25 and t0 9 s with a normal offset per junction (sd 1.5 s,",
        "shared by its 8 rows) and normal noise per row (sd 1 s); each fitted by `vdfhost fit --fit J,t0`",
        "three ways. Coverage: the data sets whose 95% interval holds the true value.",
        "",
        "| intervals | options | J coverage | J mean width | t0 coverage | t0 mean width |",
        "|---|---|---|---|---|---|",
    ]
    for way, options in WAYS.items():
        cells = [way, "`" + " ".join(options) + "`" if options else "(none)"]
        for name in NAMES:
            count = held[way, name]
            cells += [f"{count} of {SETS} ({count / SETS:.1%})", f"{width[way, name]:.4g}"]
        lines.append("| " + " | ".join(cells) + " |")
    lines += [
        "",
        "The plain intervals take the 120 rows as independent: the junction offsets, which a",
        "junction's rows share, make them too narrow, and they miss the truth far more often than one",
        "time in twenty. The clustered ones (CR1 sandwich, Student's t with 15 − 1 degrees of freedom)",
        "and the cluster bootstrap's percentiles take the 15 junctions as the independent units. With",
        "as few as 15 clusters the bootstrap's percentiles come out narrower than CR1's and hold the",
        "truth somewhat less often than 95%, as percentile intervals of few clusters do; CR1 with",
        "Student's t is the one to read there, the bootstrap a check of it.",
        "",
    ]
    return "\n".join(lines)


def main():
    check = sys.argv[1:2] == ["--check"]
    vdfhost, plugin = sys.argv[2:4] if check else sys.argv[1:3]
    held, width = study(vdfhost, plugin)
    text = document(held, width)
    for (way, name), count in held.items():
        print(f"coverage: {way} intervals of {NAMES[name]} hold the truth in {count} of {SETS}")
    if not check:
        DOC.write_text(text)
        return 0
    wrong = []
    for name in NAMES:
        share = held["clustered (CR1)", name] / SETS
        if not BAND[0] <= share <= BAND[1]:
            wrong.append(f"clustered {NAMES[name]}: {share:.1%}, not within 88 to 99%")
    if BAND[0] <= held["plain", "baseTime"] / SETS:
        wrong.append(f"plain t0: {held['plain', 'baseTime'] / SETS:.1%}, not below 88%: the study shows nothing")
    if not DOC.exists() or DOC.read_text() != text:
        wrong.append(f"{DOC.relative_to(ROOT)} is not what this run writes: run coverage_study.py")
    return verdict(wrong, "wrong: ", f"coverage_study: {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
