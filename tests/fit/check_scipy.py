#!/usr/bin/env python3
"""Checks vdfhost fit against scipy on the cases of cases.txt marked "scipy": the estimates must
agree with scipy.optimize.least_squares on the same rows, with the model evaluated by the
independent reference (tests/conformance/data/reference.py), to a relative 1e-6, and the
standard errors and 95% intervals with curve_fit's covariance and Student's t to 1e-3. Both
start where vdfhost does: --set on a fitted parameter is its start, else its default.

Then bounds that bind one of two parameters (check_bounds), against scipy's bounded solver.

Then the intervals' coverage: 200 data sets of the Akcelik function with known J and t0 and
normal noise (seeds 1 to 200), fitted by vdfhost; each 95% interval must hold the true value in
90 to 99% of them. Prints the figures.

    check_scipy.py VDFHOST PLUGIN_DIR SUFFIX EXTENSION
"""
import csv
import json
import math
import pathlib
import random
import subprocess
import sys
import tempfile

import numpy as np
from scipy import optimize, stats

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_observations as M  # noqa: E402
import run_cases  # noqa: E402
from verdict import verdict  # noqa: E402

ALIASES = {"J": "delayParameter", "T": "periodLength", "t0": "baseTime", "divisor": "volumeDivisor",
           "diameter": "integerValue", "Q": "integerValue"}
DEFAULTS = {"capacity": 0.0, "baseTime": 10.0, "volume": 1000.0, "integerValue": 20,
            "periodLength": 0.25, "delayParameter": 0.5, "volumeDivisor": 1.0}
PLUGINS = {"Kreisverkehr_4armig": "KV_4armig", "Kreisverkehr_3armig": "KV_3armig",
           "Akcelik_ZWert3_UserVDF": "Akcelik_ZWert3", "RvL_3armig": "RvL_3armig"}


def read_rows(path):
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            inputs = {}
            for column, value in r.items():
                name = ALIASES.get(column, column)
                if name in DEFAULTS:
                    inputs[name] = int(value) if name == "integerValue" else float(value)
            rows.append((inputs, float(r["observed"]), float(r.get("weight", 1.0))))
    return rows


def options(opts):
    fitted, fixed = [], {}
    for i, o in enumerate(opts):
        if o == "--fit":
            fitted = [ALIASES.get(n, n) for n in opts[i + 1].split(",")]
        if o == "--set":
            name, value = opts[i + 1].split("=")
            fixed[ALIASES.get(name, name)] = float(value)
    return fitted, fixed


def model(plugin, rows, fitted, fixed):
    def f(p):
        out = []
        for inputs, _, _ in rows:
            values = {**DEFAULTS, **fixed, **inputs, **dict(zip(fitted, p))}
            out.append(M.impedance(plugin, **values))
        return np.array(out)
    return f


def close(a, b, rel):
    return abs(a - b) <= rel * max(abs(a), abs(b))


def check_case(vdfhost, plugins, suffix, ext, project, table, opts):
    got = json.loads(run_cases.run(vdfhost, plugins, suffix, ext, [], project, table, opts))
    fitted, fixed = options(opts)
    rows = read_rows(HERE / "data" / table)
    y = np.array([o for _, o, _ in rows])
    w = np.array([w for _, _, w in rows])
    f = model(PLUGINS[project], rows, fitted, fixed)
    x0 = [fixed.get(n, DEFAULTS[n]) for n in fitted]  # --set on a fitted parameter is its start
    ls = optimize.least_squares(lambda p: np.sqrt(w) * (f(p) - y), x0, method="lm", xtol=1e-15, ftol=1e-15,
                                gtol=1e-15)
    popt, pcov = optimize.curve_fit(lambda _, *p: f(p), np.zeros(len(y)), y, p0=ls.x, sigma=1 / np.sqrt(w),
                                    method="lm")
    dof = len(y) - len(fitted)
    wrong = []
    for k, name in enumerate(fitted):
        g = got["parameters"][name]
        se = math.sqrt(pcov[k][k])
        half = stats.t.ppf(0.975, dof) * se
        checks = [("estimate", g["estimate"], ls.x[k], 1e-6), ("stderr", g["stderr"], se, 1e-3),
                  ("ci95 low", g["ci95"][0], ls.x[k] - half, 1e-3), ("ci95 high", g["ci95"][1], ls.x[k] + half, 1e-3)]
        for what, a, b, rel in checks:
            if not close(a, b, rel):
                wrong.append(f"{table} {' '.join(opts)}: {name} {what} {a!r}, scipy {b!r}")
    print(f"{table} {' '.join(opts)}: " + ", ".join(
        f"{n} {got['parameters'][n]['estimate']!r} (scipy {ls.x[k]!r})" for k, n in enumerate(fitted)))
    return wrong


def coverage(vdfhost, plugins, suffix, ext, sets=200):
    truth = {"delayParameter": 0.8, "baseTime": 5.0}
    held = {name: 0 for name in truth}
    plugin = pathlib.Path(plugins) / f"TalvoVDF_Akcelik_ZWert3_UserVDF{suffix}.{ext}"
    with tempfile.TemporaryDirectory() as tmp:
        for seed in range(1, sets + 1):
            rows = M.akcelik(random.Random(seed), {**truth, "integerValue": 900}, 0.5, 60)
            path = pathlib.Path(tmp) / f"set{seed}.csv"
            path.write_text(M.text(rows))
            p = subprocess.run([vdfhost, "fit", str(plugin), str(path), "--fit", "J,t0", "--json"],
                               capture_output=True, text=True, check=True)
            result = json.loads(p.stdout)["parameters"]
            for name, value in truth.items():
                lo, hi = result[name]["ci95"]
                held[name] += lo <= value <= hi
    wrong = []
    for name, count in held.items():
        share = count / sets
        print(f"coverage: the 95% interval of {name} holds the truth in {count} of {sets} data sets ({share:.1%})")
        if not 0.90 <= share <= 0.99:
            wrong.append(f"coverage of {name}: {share:.1%}, not within 90 to 99%")
    return wrong


def check_bounds(vdfhost, plugins, suffix, ext, sets=12):
    """Bounds that bind one parameter only: on each seeded data set of the Akcelik function, J
    bounded from below 3 standard errors above its estimate and t0 from above 0.3 standard
    errors below its own, so that the unconstrained optimum lies beyond both bounds while the
    bounded one (J and t0 correlate negatively) holds J alone. vdfhost must agree with scipy's
    bounded least_squares (trf) to 1e-6, hold J only, and say so."""
    truth = {"delayParameter": 0.8, "baseTime": 5.0}
    plugin = pathlib.Path(plugins) / f"TalvoVDF_Akcelik_ZWert3_UserVDF{suffix}.{ext}"
    fitted = ["delayParameter", "baseTime"]
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        for seed in range(1, sets + 1):
            path = pathlib.Path(tmp) / f"bounds{seed}.csv"
            path.write_text(M.text(M.akcelik(random.Random(1000 + seed), {**truth, "integerValue": 900}, 0.5, 60)))
            rows = read_rows(path)
            y = np.array([o for _, o, _ in rows])
            f = model("Akcelik_ZWert3", rows, fitted, {})
            free = optimize.least_squares(lambda p: f(p) - y, [0.5, 10.0], method="lm", xtol=1e-15, ftol=1e-15)
            cov = np.linalg.inv(free.jac.T @ free.jac) * (2 * free.cost) / (len(y) - 2)
            lo_j = free.x[0] + 3 * math.sqrt(cov[0][0])
            hi_t0 = free.x[1] - 0.3 * math.sqrt(cov[1][1])
            bounds = ([lo_j, -100.0], [100.0, hi_t0])
            ls = optimize.least_squares(lambda p: f(p) - y, [lo_j, hi_t0 - 1.0], method="trf", bounds=bounds,
                                        xtol=1e-15, ftol=1e-15, gtol=1e-15)
            opts = ["--fit", "J,t0", "--bounds", f"J={lo_j!r}:100", "--bounds", f"t0=-100:{hi_t0!r}", "--json"]
            p = subprocess.run([vdfhost, "fit", str(plugin), str(path), *opts], capture_output=True, text=True)
            got = json.loads(p.stdout)
            estimates = [got["parameters"][n]["estimate"] for n in fitted]
            said = [f for f in got["findings"] if "at its bound" in f]
            if not all(close(a, b, 1e-6) for a, b in zip(estimates, ls.x)):
                wrong.append(f"bounds, seed {seed}: {estimates}, scipy {list(ls.x)}")
            if got["status"] != "at_bound" or len(said) != 1 or not said[0].startswith("delayParameter"):
                wrong.append(f"bounds, seed {seed}: status {got['status']}, findings {got['findings']}")
    print(f"bounds: {sets} data sets with J bound from below and t0 from above, {len(wrong)} wrong")
    return wrong


def check_physics(vdfhost, plugins, suffix, ext, sets=6):
    """The bounds the plug-in list's physics sets (T above 0, J of 0 or more), where the rows ask
    for values beyond them: negated delays of the Akcelik function. vdfhost must keep to them, as
    scipy's bounded least_squares (trf) does, agree with it to 1e-6 (t0) and 1e-9 absolute (J, T),
    and say so: status at_bound, a finding for each parameter held."""
    plugin = pathlib.Path(plugins) / f"TalvoVDF_Akcelik_ZWert3_UserVDF{suffix}.{ext}"
    fitted = ["delayParameter", "periodLength", "baseTime"]
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        for seed in range(1, sets + 1):
            rows = M.akcelik(random.Random(2000 + seed), {"delayParameter": 0.8, "baseTime": 5.0,
                                                          "integerValue": 900}, 0.5, 60)
            rows = rows[:1] + [r[:-1] + [-r[-1]] for r in rows[1:]]
            path = pathlib.Path(tmp) / f"negated{seed}.csv"
            path.write_text(M.text(rows))
            data = read_rows(path)
            y = np.array([o for _, o, _ in data])
            f = model("Akcelik_ZWert3", data, fitted, {})
            ls = optimize.least_squares(lambda p: f(p) - y, [0.5, 0.25, 10.0], method="trf",
                                        bounds=([0.0, 5e-324, -np.inf], [np.inf, np.inf, np.inf]),
                                        xtol=1e-15, ftol=1e-15, gtol=1e-15)
            p = subprocess.run([vdfhost, "fit", str(plugin), str(path), "--fit", "J,T,t0", "--json"],
                               capture_output=True, text=True)
            got = json.loads(p.stdout)
            est = [got["parameters"][n]["estimate"] for n in fitted]
            if est[0] < 0 or est[1] <= 0 or abs(est[0] - ls.x[0]) > 1e-9 or abs(est[1] - ls.x[1]) > 1e-9 or \
                    not close(est[2], ls.x[2], 1e-6):
                wrong.append(f"physics, seed {seed}: {est}, scipy {list(ls.x)}")
            held = [n for n, e in zip(fitted, est) if e == got["bounds"][n][0]]
            said = sorted(f.split(" ")[0] for f in got["findings"] if "at its bound" in f)
            if got["status"] != "at_bound" or not held or said != sorted(held):
                wrong.append(f"physics, seed {seed}: status {got['status']}, held {held}, findings {got['findings']}")
    print(f"physics: {sets} data sets of negated delays, {len(wrong)} wrong")
    return wrong


def main():
    vdfhost, plugins, suffix, ext = sys.argv[1:5]
    wrong = []
    for line in (HERE / "cases.txt").read_text().splitlines():
        if line.endswith("# scipy"):
            project, table, *opts = line.split("#")[0].split()
            wrong += check_case(vdfhost, plugins, suffix, ext, project, table, opts)
    wrong += check_bounds(vdfhost, plugins, suffix, ext)
    wrong += check_physics(vdfhost, plugins, suffix, ext)
    wrong += coverage(vdfhost, plugins, suffix, ext)
    return verdict(wrong, "wrong: ", f"check_scipy: {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
