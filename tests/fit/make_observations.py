#!/usr/bin/env python3
"""Writes synthetic observation tables for the fit's tests (data/) and the manual's worked
example (docs/examples/observations.csv, junction-observations.csv): the plug-ins' impedances at known parameters, computed
by the independent reference (tests/conformance/data/reference.py), plus normal noise from a
fixed seed. Each table's parameters and noise are in TABLES below.

    make_observations.py            rewrite the files
    make_observations.py --check    exit 1, naming each file, when one is not what it would write
"""
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tests" / "conformance" / "data"))
import reference as R  # noqa: E402

# The Calc argument order of reference.py's functions.
ORDER = ["capacity", "baseTime", "volume", "integerValue", "periodLength", "delayParameter",
         "volumeDivisor"]
MODELS = {
    "KV_4armig": R.roundabout(4, R.SHARE_4),
    "KV_3armig": R.roundabout(3, R.SHARE_3),
    "Akcelik_ZWert3": R.akcelik,
    "RvL_3armig": R.rvl_3armig,
}


def impedance(plugin, **inputs):
    values = {"capacity": 0.0, "baseTime": 10.0, "volume": 1000.0, "integerValue": 20,
              "periodLength": 0.25, "delayParameter": 0.5, "volumeDivisor": 1.0}
    values.update(inputs)
    return MODELS[plugin](*(values[a] for a in ORDER))


def pooled_roundabouts(plugin, rng, truth, sd, diameters, per, volumes, offset=0.0):
    """Junctions of several diameters, `per` rows each, volumes uniform in `volumes`; with
    `offset`, each junction's rows share a normal offset of that sd (drawn before its rows)."""
    rows = [["junction", "diameter", "volume", "observed"]]
    for j, d in enumerate(diameters):
        shared = rng.gauss(0, offset) if offset else 0.0
        for _ in range(per):
            v = rng.uniform(*volumes)
            rows.append([f"K{j + 1}", d, v,
                         impedance(plugin, volume=v, integerValue=d, **truth) + shared + rng.gauss(0, sd)])
    return rows


# Roundabouts of 4 arms whose rows share their junction's offset: 15 junctions of diameters 18
# to 34, 8 rows each, J 0.7, T 0.25, t0 9, junction offsets of sd 1.5 s, noise sd 1 s. The
# clustered example of the manual (seed 9) and the coverage study's data sets (seeds 1 to 200).
CLUSTERED_TRUTH = {"delayParameter": 0.7, "periodLength": 0.25, "baseTime": 9.0}


def clustered(rng):
    diameters = [18, 19, 20, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34]
    return pooled_roundabouts("KV_4armig", rng, CLUSTERED_TRUTH, 1.0, diameters, 8, (300.0, 2600.0), offset=1.5)


def akcelik(rng, truth, sd, rows_count, with_q=True):
    header = ["capacity", "Q", "volume", "observed"] if with_q else ["capacity", "volume", "observed"]
    rows = [header]
    for _ in range(rows_count):
        c = rng.choice([600.0, 900.0, 1200.0])
        v = rng.uniform(0.1 * c, 1.1 * c)
        q = truth.get("integerValue", rng.choice([500, 800, 1000]))
        t = impedance("Akcelik_ZWert3", capacity=c, volume=v, **{**truth, "integerValue": q})
        cells = [c, q, v] if with_q else [c, v]
        rows.append(cells + [t + rng.gauss(0, sd)])
    return rows


def weighted(rng, truth, sd, rows_count):
    """Akcelik rows with a weight column: weight w has noise of sd / sqrt(w)."""
    rows = [["capacity", "Q", "volume", "weight", "observed"]]
    for _ in range(rows_count):
        c = rng.choice([600.0, 900.0, 1200.0])
        v = rng.uniform(0.1 * c, 1.1 * c)
        w = rng.choice([1.0, 2.0, 4.0])
        t = impedance("Akcelik_ZWert3", capacity=c, volume=v, integerValue=800, **truth)
        rows.append([c, 800, v, w, t + rng.gauss(0, sd / w ** 0.5)])
    return rows


def with_outliers(rng, rows, share, low, high):
    """The rows with about `share` of them (after the header) delayed by uniform(low, high) s more."""
    out = rows[:1]
    for row in rows[1:]:
        out.append(row[:-1] + [row[-1] + rng.uniform(low, high)] if rng.random() < share else row)
    return out


def rvl3(rng, truth, sd, rows_count):
    rows = [["volume", "observed"]]
    for _ in range(rows_count):
        v = rng.uniform(100, 900)
        rows.append([v, impedance("RvL_3armig", volume=v, **truth) + rng.gauss(0, sd)])
    return rows


# name: (seed, what makes it); the truth and the noise's standard deviation written out.
TABLES = {
    # KV_4armig at J 0.6, T 0.25, t0 8; noise sd 1 s; diameters 14 to 38, 20 rows each.
    "kv4-pooled.csv": (1, lambda r: pooled_roundabouts(
        "KV_4armig", r, {"delayParameter": 0.6, "periodLength": 0.25, "baseTime": 8.0}, 1.0,
        [14, 20, 26, 32, 38], 20, (200.0, 2400.0))),
    # KV_3armig at J 0.4, T 0.5, t0 6; noise sd 0.5 s; volumes far into the saturation.
    "kv3-pooled.csv": (2, lambda r: pooled_roundabouts(
        "KV_3armig", r, {"delayParameter": 0.4, "periodLength": 0.5, "baseTime": 6.0}, 0.5,
        [16, 24, 36], 25, (1000.0, 9000.0))),
    # KV_4armig at low volumes only (saturation below 0.3): T has next to no effect there.
    "kv4-light.csv": (3, lambda r: pooled_roundabouts(
        "KV_4armig", r, {"delayParameter": 0.6, "periodLength": 0.25, "baseTime": 8.0}, 0.2,
        [20, 30], 20, (50.0, 400.0))),
    # Akcelik at Q per row, J 0.8, T 0.25, t0 5; noise sd 0.5 s.
    "akcelik.csv": (4, lambda r: akcelik(
        r, {"delayParameter": 0.8, "periodLength": 0.25, "baseTime": 5.0}, 0.5, 60)),
    # Akcelik without a Q column, Q 700 for all, J 0.5, t0 5; noise sd 0.5 s.
    "akcelik-q.csv": (5, lambda r: akcelik(
        r, {"integerValue": 700, "delayParameter": 0.5, "baseTime": 5.0}, 0.5, 60, with_q=False)),
    # Akcelik at Q 800, J 0.8, T 0.25, t0 5; weights 1, 2 or 4, noise sd 1 / sqrt(weight) s.
    "akcelik-weighted.csv": (8, lambda r: weighted(
        r, {"delayParameter": 0.8, "periodLength": 0.25, "baseTime": 5.0}, 1.0, 50)),
    # kv4-pooled's junctions at J 0.6, T 0.25, t0 8, noise sd 1 s, 12 rows each, and about one
    # row in eight delayed by 10 to 40 s more (incidents): for the robust losses.
    "kv4-outliers.csv": (9, lambda r: with_outliers(r, pooled_roundabouts(
        "KV_4armig", r, {"delayParameter": 0.6, "periodLength": 0.25, "baseTime": 8.0}, 1.0,
        [14, 20, 26, 32, 38], 12, (200.0, 2400.0)), 0.125, 10.0, 40.0)),
    # RvL_3armig with divisor 1.25; noise sd 0.2.
    "rvl3.csv": (6, lambda r: rvl3(r, {"volumeDivisor": 1.25}, 0.2, 40)),
}
# The manual's worked example: 12 roundabouts of 4 arms, diameters 18 to 34, J 0.7, T 0.25,
# t0 9, noise sd 1.5 s, 10 observations each.
EXAMPLE = (7, lambda r: pooled_roundabouts(
    "KV_4armig", r, {"delayParameter": 0.7, "periodLength": 0.25, "baseTime": 9.0}, 1.5,
    [18, 20, 22, 24, 25, 26, 28, 29, 30, 32, 33, 34], 10, (300.0, 2600.0)))

# The same junctions and truth, noise sd 1.5 s, with about one row in ten delayed by 15 to 60 s
# more (incidents, a bus blocking the entry): the manual's robust fit.
EXAMPLE_OUTLIERS = (10, lambda r: with_outliers(r, pooled_roundabouts(
    "KV_4armig", r, {"delayParameter": 0.7, "periodLength": 0.25, "baseTime": 9.0}, 1.5,
    [18, 20, 22, 24, 25, 26, 28, 29, 30, 32, 33, 34], 10, (300.0, 2600.0)), 0.1, 15.0, 60.0))


def text(rows):
    def cell(v):
        return repr(v) if isinstance(v, float) else str(v)
    return "".join(",".join(cell(v) for v in row) + "\n" for row in rows)


def files():
    out = {HERE / "data" / name: text(make(random.Random(seed))) for name, (seed, make) in TABLES.items()}
    seed, make = EXAMPLE
    out[ROOT / "docs" / "examples" / "observations.csv"] = text(make(random.Random(seed)))
    seed, make = EXAMPLE_OUTLIERS
    out[ROOT / "docs" / "examples" / "observations-incidents.csv"] = text(make(random.Random(seed)))
    out[ROOT / "docs" / "examples" / "junction-observations.csv"] = text(clustered(random.Random(9)))
    return out


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for path, content in files().items():
        if check:
            if not path.exists() or path.read_text() != content:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.write_text(content)
    for s in stale:
        print(f"{s}: not what make_observations.py writes; run it", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
