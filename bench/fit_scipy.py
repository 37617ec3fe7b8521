#!/usr/bin/env python3
"""plugin.fit beside scipy's least_squares on the same model in one Python process: 10^4
observations of the 4-arm roundabout (diameters 13 to 40 in turn, volumes uniform in 200 to
2400, J 0.6, T 0.25, t0 8 and normal noise of sd 1 from a fixed seed), J, T and t0 fitted from
J 0.5, T 0.25, t0 10. scipy's model is calc_many of the same plug-in (one native loop over the
rows per evaluation, its Jacobian by forward differences); the empty loop is one such
evaluation. The median of the runs, the sides in turns; writes the section of
docs/benchmarks.md on standard output. Needs numpy and scipy (Debian's python3-numpy,
python3-scipy).

    bench/fit_scipy.py --build build/linux-x64 [--runs N]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import optimize

ROOT = pathlib.Path(__file__).resolve().parents[1]
PROJECT = "Kreisverkehr_4armig"
ROWS = 10**4


def rows(plugin):
    rng = np.random.default_rng(20270104)
    diameter = (13 + np.arange(ROWS) % 28).astype(np.int32)
    volume = rng.uniform(200.0, 2400.0, ROWS)
    truth = plugin.calc_many(volume=volume, diameter=diameter, J=0.6, T=0.25, t0=8.0)
    return diameter, volume, truth + rng.normal(0.0, 1.0, ROWS)


def measure(talvo_vdf, plugin_file, runs):
    plugin = talvo_vdf.load(plugin_file)
    diameter, volume, observed = rows(plugin)
    start = [0.5, 0.25, 10.0]

    def residuals(q):
        return plugin.calc_many(volume=volume, diameter=diameter, J=q[0], T=q[1], t0=q[2]) - observed

    sides = {
        "plugin.fit": lambda: plugin.fit(observed=observed, fit=["J", "T", "t0"], volume=volume,
                                         diameter=diameter, J=start[0], T=start[1], t0=start[2]),
        "lm": lambda: optimize.least_squares(residuals, start, method="lm"),
        "trf": lambda: optimize.least_squares(residuals, start, method="trf"),
        "empty": lambda: residuals(start),
    }
    times = {name: [] for name in sides}
    answers = {}
    for _ in range(runs):
        for name, run in sides.items():
            t = time.perf_counter()
            answers[name] = run()
            times[name].append(time.perf_counter() - t)
    median = {name: sorted(ts)[len(ts) // 2] * 1e3 for name, ts in times.items()}
    return median, answers


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=pathlib.Path, required=True)
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args(argv)
    build = args.build.resolve()
    load_before = " ".join(f"{x:.2f}" for x in os.getloadavg())
    with tempfile.TemporaryDirectory() as site:
        subprocess.run([sys.executable, str(ROOT / "python" / "install.py"), "--target", site,
                        "--library-dir", str(build / "loop")], check=True, stdout=subprocess.DEVNULL)
        sys.path.insert(0, site)
        import talvo_vdf
        median, answers = measure(talvo_vdf, build / f"TalvoVDF_{PROJECT}x64.so", args.runs)
    fit = answers["plugin.fit"]
    ours = np.array(list(fit.estimates.values()))
    apart = max(float(np.max(np.abs(answers[m].x - ours) / np.abs(ours))) for m in ("lm", "trf"))
    if apart > 1e-6:
        sys.exit(f"fit_scipy.py: the estimates differ by {apart:.1e}: {ours}, "
                 f"lm {answers['lm'].x}, trf {answers['trf'].x}")
    best = min(median["lm"], median["trf"])
    ratio = median["plugin.fit"] / best
    print(f"""## Python: plugin.fit beside scipy's least_squares

`bench/fit_scipy.py`: {ROWS:,} observations of the 4-arm roundabout, J, T and t0 fitted together
in one Python process, median of {args.runs} runs, the sides in turns; scipy's model is `calc_many`
of the same plug-in (one native loop per evaluation, forward differences for its Jacobian),
`plugin.fit` the host library's fit through the C interface (the body's derivatives for its
Jacobian). The estimates agree to {apart:.0e}. Load average {load_before} at its start.

| | ms | evaluations of all rows | / the faster scipy |
|---|---:|---:|---:|
| one `calc_many` of every row (the empty loop) | {median['empty']:.2f} | 1 | {median['empty'] / best:.2f} |
| `plugin.fit` | {median['plugin.fit']:.1f} | {fit.evaluations} | {ratio:.2f} |
| `least_squares(method="lm")` | {median['lm']:.1f} | {answers['lm'].nfev} + Jacobians by differences | {median['lm'] / best:.2f} |
| `least_squares(method="trf")` | {median['trf']:.1f} | {answers['trf'].nfev} + {answers['trf'].njev} Jacobians of {len(ours)} each | {median['trf'] / best:.2f} |

Goal: `plugin.fit` as fast as scipy's `least_squares` or faster: {"met" if ratio <= 1.0 else "missed"}.
""")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
