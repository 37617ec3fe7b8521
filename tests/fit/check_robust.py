#!/usr/bin/env python3
"""Checks vdfhost fit's robust losses and profile intervals against scipy, the model evaluated
by the independent reference (tests/conformance/data/reference.py).

Losses: on rows with outliers (data/kv4-outliers.csv), --loss L --f-scale F must give the
estimates of scipy.optimize.least_squares(loss=L, f_scale=F) to a relative 1e-7, and the plain
fit must not (the check would catch a loss left unapplied).

Profile intervals: --intervals profile must give the ends where the sum of squares, with the
parameter held and the others refitted by scipy, reaches S_min (1 + F(1, dof, 0.95) / dof)
(scipy.stats.f, brentq), to 1e-6 of the interval's width; the Wald ends must not (the check
would catch Wald's in their place).

    check_robust.py VDFHOST PLUGIN_DIR SUFFIX EXTENSION
"""
import json
import pathlib
import subprocess
import sys

import numpy as np
from scipy import optimize, stats

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import check_scipy as C  # noqa: E402
from verdict import verdict  # noqa: E402

FITTED = {"J": "delayParameter", "T": "periodLength", "t0": "baseTime"}


PROJECTS = {"KV_4armig": "Kreisverkehr_4armig", "KV_3armig": "Kreisverkehr_3armig"}


def vdfhost_fit(args, plugin, table, fit, extra):
    vdfhost, plugins, suffix, ext = args
    path = pathlib.Path(plugins) / f"TalvoVDF_{PROJECTS[plugin]}{suffix}.{ext}"
    p = subprocess.run([vdfhost, "fit", str(path), str(HERE / "data" / table), "--fit", fit, *extra, "--json"],
                       capture_output=True, text=True)
    if p.returncode not in (0, 1):
        sys.exit(f"check_robust: vdfhost fit {table} {extra}: exit {p.returncode}: {p.stderr}")
    return json.loads(p.stdout)


def problem(plugin, table, names):
    rows = C.read_rows(HERE / "data" / table)
    y = np.array([o for _, o, _ in rows])
    return C.model(plugin, rows, names, {}), y


def check_losses(args):
    names = [FITTED[n] for n in ("J", "T", "t0")]
    f, y = problem("KV_4armig", "kv4-outliers.csv", names)
    x0 = [C.DEFAULTS[n] for n in names]
    plain = vdfhost_fit(args, "KV_4armig", "kv4-outliers.csv", "J,T,t0", [])
    wrong = []
    for loss, scale in [("soft_l1", 2.0), ("huber", 1.5), ("cauchy", 2.0), ("cauchy", 0.5), ("soft_l1", 7.0)]:
        ls = optimize.least_squares(lambda p: f(p) - y, x0, loss=loss, f_scale=scale, method="trf",
                                    xtol=1e-15, ftol=1e-15, gtol=1e-15)
        got = vdfhost_fit(args, "KV_4armig", "kv4-outliers.csv", "J,T,t0", ["--loss", loss, "--f-scale", repr(scale)])
        est = [got["parameters"][n]["estimate"] for n in names]
        if got["loss"] != loss or got["f_scale"] != scale or \
                not all(C.close(a, b, 1e-7) for a, b in zip(est, ls.x)):
            wrong.append(f"loss {loss} f_scale {scale}: {est}, scipy {list(ls.x)}")
        if all(C.close(plain["parameters"][n]["estimate"], b, 1e-7) for n, b in zip(names, ls.x)):
            wrong.append(f"loss {loss} f_scale {scale}: the plain fit agrees too; the check cannot fail")
        print(f"loss {loss}, f_scale {scale}: " + ", ".join(
            f"{n} {e!r} (scipy {b!r})" for n, e, b in zip(names, est, ls.x)))
    return wrong


def profiled_end(f, y, names, k, best, sse_min, dof, side, se):
    """scipy's end of the F-test profile interval of parameter k on `side` (-1, +1)."""
    level = sse_min * (1 + stats.f.ppf(0.95, 1, dof) / dof)
    others = [j for j in range(len(names)) if j != k]

    def excess(v):
        def fun(q):
            p = np.array(best, dtype=float)
            p[k] = v
            p[others] = q
            return f(p) - y
        r = optimize.least_squares(fun, np.array(best)[others], method="lm", xtol=1e-15, ftol=1e-15, gtol=1e-15)
        return 2 * r.cost - level
    far = best[k] + side * 4 * se
    return optimize.brentq(excess, best[k], far, xtol=1e-13, rtol=1e-13)


def check_profile(args):
    wrong = []
    for plugin, table, fit in [("KV_4armig", "kv4-pooled.csv", "J,t0"), ("KV_4armig", "kv4-pooled.csv", "J,T,t0"),
                               ("KV_3armig", "kv3-pooled.csv", "J,T,t0")]:
        names = [FITTED[n] for n in fit.split(",")]
        f, y = problem(plugin, table, names)
        got = vdfhost_fit(args, plugin, table, fit, ["--intervals", "profile"])
        wald = vdfhost_fit(args, plugin, table, fit, [])
        best = [got["parameters"][n]["estimate"] for n in names]
        sse_min = float(np.sum((f(best) - y) ** 2))
        dof = got["dof"]
        for k, n in enumerate(names):
            se = got["parameters"][n]["stderr"]
            ends = [profiled_end(f, y, names, k, best, sse_min, dof, side, se) for side in (-1, 1)]
            have, plain = got["parameters"][n]["ci95"], wald["parameters"][n]["ci95"]
            tol = 1e-6 * (ends[1] - ends[0])
            if got["intervals"] != "profile" or any(abs(a - b) > tol for a, b in zip(have, ends)):
                wrong.append(f"profile {table} {fit}: {n} {have}, scipy {ends}")
            if all(abs(a - b) <= tol for a, b in zip(plain, ends)):
                wrong.append(f"profile {table} {fit}: {n}'s Wald interval agrees too; the check cannot fail")
            print(f"profile {table} --fit {fit}: {n} {have[0]!r} to {have[1]!r} (scipy {ends[0]!r} to "
                  f"{ends[1]!r}; Wald {plain[0]!r} to {plain[1]!r})")
    return wrong


def main():
    args = tuple(sys.argv[1:5])
    wrong = check_losses(args) + check_profile(args)
    return verdict(wrong, "wrong: ", f"check_robust: {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
