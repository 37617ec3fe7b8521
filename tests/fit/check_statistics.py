#!/usr/bin/env python3
"""Checks vdfhost fit's statistics on seeded data against independent derivations:

- clusters: --cluster's standard errors and 95% intervals against statsmodels' OLS with
  cov_type="cluster" (CR1: G/(G-1) (N-1)/(N-K), Student's t of G-1 degrees of freedom) on the
  fit's linearisation at its estimate (the Jacobian of the independent reference model,
  tests/conformance/data/reference.py, by central differences), to 1e-5; the plain ones against
  statsmodels' nonrobust covariance the same way; "clusters" in the JSON;
- bootstrap: --bootstrap's percentile intervals against this file's own resampling (splitmix64
  from the seed, the clusters drawn without bias, each resample refitted by scipy's
  least_squares from the estimate, numpy's linear percentiles), to 1e-6; the same seed the
  same bytes, another seed other intervals;
- the findings, each fed the fault it exists to catch: Akcelik's Q and J (only J/Q enters) not
  determined; a t0 near 0 well determined; rows screened at the estimate, not the start; an
  overflowing sum of squares named; a row at the RvL step named; a junction column named
  without --cluster, not with it.

    check_statistics.py VDFHOST PLUGIN_DIR SUFFIX EXTENSION
"""
import json
import pathlib
import random
import subprocess
import sys
import tempfile

import numpy as np
import statsmodels.api as sm
from scipy import optimize

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import check_scipy as S  # noqa: E402
import make_observations as M  # noqa: E402
from verdict import verdict  # noqa: E402

FITTED = ["delayParameter", "baseTime"]
MASK = (1 << 64) - 1


def vdfhost_fit(vdfhost, plugin, path, *options):
    p = subprocess.run([vdfhost, "fit", str(plugin), str(path), *options, "--json"], capture_output=True, text=True)
    return p.returncode, (json.loads(p.stdout) if p.stdout else None), p.stderr


def plugin_file(plugins, suffix, ext, project):
    return pathlib.Path(plugins) / f"TalvoVDF_{project}{suffix}.{ext}"


def linearised(rows, estimate):
    """The reference model's Jacobian at `estimate` (central differences, relative step 1e-6)
    and the residuals fitted - observed, as the fit's own are."""
    f = S.model("KV_4armig", rows, FITTED, {})
    y = np.array([o for _, o, _ in rows])
    x = np.array(estimate)
    jac = np.empty((len(rows), len(x)))
    for k in range(len(x)):
        h = 1e-6 * max(abs(x[k]), 1.0)
        up, down = x.copy(), x.copy()
        up[k] += h
        down[k] -= h
        jac[:, k] = (f(up) - f(down)) / (up[k] - down[k])
    return jac, f(x) - y


def labels_of(path):
    return [line.split(",")[0] for line in path.read_text().splitlines()[1:]]


def check_clusters(vdfhost, kv4, tmp, sets=4):
    wrong = []
    for seed in range(1, sets + 1):
        path = tmp / f"clusters{seed}.csv"
        path.write_text(M.text(M.clustered(random.Random(100 + seed))))
        rows = S.read_rows(path)
        groups = np.unique(labels_of(path), return_inverse=True)[1]
        for options, cov in ((["--cluster", "junction"], "cluster"), ([], "nonrobust")):
            code, got, err = vdfhost_fit(vdfhost, kv4, path, "--fit", "J,t0", *options)
            if code != 0:
                wrong.append(f"clusters, seed {seed} {options}: exit {code}: {err}")
                continue
            estimate = [got["parameters"][n]["estimate"] for n in FITTED]
            jac, r = linearised(rows, estimate)
            # y = J x + (-r): its least squares solution is the estimate, its residuals -r.
            ols = sm.OLS(jac @ np.array(estimate) - r, jac)
            fitted = ols.fit(cov_type="cluster", cov_kwds={"groups": groups}, use_t=True) if cov == "cluster" \
                else ols.fit()
            ci = fitted.conf_int(0.05)
            for k, n in enumerate(FITTED):
                g = got["parameters"][n]
                for what, a, b in (("stderr", g["stderr"], fitted.bse[k]), ("ci95 low", g["ci95"][0], ci[k][0]),
                                   ("ci95 high", g["ci95"][1], ci[k][1])):
                    if not S.close(a, b, 1e-5):
                        wrong.append(f"clusters, seed {seed} {cov}: {n} {what} {a!r}, statsmodels {b!r}")
            want = 15 if options else None
            if got["clusters"] != want or got["intervals"] != "wald":
                wrong.append(f"clusters, seed {seed} {options}: clusters {got['clusters']}, {got['intervals']}")
    print(f"clusters: {sets} data sets against statsmodels' cluster and nonrobust covariance, {len(wrong)} wrong")
    return wrong


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def resamples(groups, count, seed):
    """The rows of each resample: G clusters drawn with replacement, each with all its rows."""
    clusters = max(groups) + 1
    members = [[i for i, g in enumerate(groups) if g == c] for c in range(clusters)]
    limit = MASK - MASK % clusters
    state = seed
    for _ in range(count):
        rows = []
        for _ in range(clusters):
            while True:
                state, x = splitmix64(state)
                if x < limit:
                    break
            rows += members[x % clusters]
        yield rows


def check_bootstrap(vdfhost, kv4, tmp, count=60):
    wrong = []
    path = tmp / "bootstrap.csv"
    path.write_text(M.text(M.clustered(random.Random(201))))
    rows = S.read_rows(path)
    labels = labels_of(path)
    first = {}
    groups = [first.setdefault(label, len(first)) for label in labels]  # by first appearance
    for options, by in ((["--cluster", "junction"], groups), ([], list(range(len(rows))))):
        code, got, err = vdfhost_fit(vdfhost, kv4, path, "--fit", "J,t0", *options, "--bootstrap", str(count),
                                     "--seed", "12345")
        if code != 0 or got["intervals"] != "bootstrap" or got["resamples"] != count:
            wrong.append(f"bootstrap {options}: exit {code}, {got and got['intervals']}: {err}")
            continue
        estimate = [got["parameters"][n]["estimate"] for n in FITTED]
        draws = []
        for picked in resamples(by, count, 12345):
            sub = [rows[i] for i in picked]
            f = S.model("KV_4armig", sub, FITTED, {})
            y = np.array([o for _, o, _ in sub])
            draws.append(optimize.least_squares(lambda p: f(p) - y, estimate, method="lm", xtol=1e-15,
                                                ftol=1e-15, gtol=1e-15).x)
        lo, hi = np.percentile(np.array(draws), [2.5, 97.5], axis=0)
        for k, n in enumerate(FITTED):
            a = got["parameters"][n]["ci95"]
            if not (S.close(a[0], lo[k], 1e-6) and S.close(a[1], hi[k], 1e-6)):
                wrong.append(f"bootstrap {options}: {n} {a}, resampled here [{lo[k]!r}, {hi[k]!r}]")
    again = [vdfhost_fit(vdfhost, kv4, path, "--fit", "J,t0", "--bootstrap", "40", "--seed", s)[1] for s in "778"]
    if again[0] != again[1] or again[0]["parameters"] == again[2]["parameters"]:
        wrong.append("bootstrap: the same seed gives other intervals, or another seed the same")
    print(f"bootstrap: {count} resamples by cluster and by row against scipy's refits, {len(wrong)} wrong")
    return wrong


def finding(got, *words):
    return [f for f in (got or {"findings": []})["findings"] if all(w in f for w in words)]


def check_findings(vdfhost, plugins, suffix, ext, tmp):
    akc = plugin_file(plugins, suffix, ext, "Akcelik_ZWert3_UserVDF")
    kv4 = plugin_file(plugins, suffix, ext, "Kreisverkehr_4armig")
    kv3 = plugin_file(plugins, suffix, ext, "Kreisverkehr_3armig")
    rvl = plugin_file(plugins, suffix, ext, "RvL_3armig")
    data = HERE / "data"
    wrong = []

    def expect(what, ok, got):
        if not ok:
            wrong.append(f"{what}: {json.dumps(got)[:600]}")

    # Q and J enter only as J/Q: every Q from 400 to 1200 fits as well.
    code, got, _ = vdfhost_fit(vdfhost, akc, data / "akcelik-q.csv", "--fit", "Q,J,t0", "--bounds", "Q=400:1200")
    expect("Q with J", code == 1 and got["status"] == "not_determined" and
           finding(got, "integerValue (Q)", "delayParameter (J)", "not determined"), got)
    # A t0 near 0 (true 0) is determined although its standard error exceeds its size.
    path = tmp / "t0-zero.csv"
    path.write_text(M.text(M.akcelik(random.Random(31), {"delayParameter": 0.8, "baseTime": 0.0,
                                                         "integerValue": 900}, 1.0, 60)))
    code, got, _ = vdfhost_fit(vdfhost, akc, path, "--fit", "J,t0")
    t0 = got["parameters"]["baseTime"]
    expect("t0 near 0", code == 0 and got["status"] == "converged" and not finding(got, "not determined") and
           t0["stderr"] > abs(t0["estimate"]), got)
    # The light-traffic rows leave T without effect: not determined, though not correlated with J.
    code, got, _ = vdfhost_fit(vdfhost, kv4, data / "kv4-light.csv", "--fit", "J,T", "--set", "t0=8")
    expect("T without effect", code == 1 and finding(got, "periodLength (T) is not determined"), got)
    # A start that leaves most rows below the base time: every row is judged at the estimate.
    start = ["--fit", "J,T,t0", "--set", "J=-0.01", "--bounds", "J=-1:5"]
    code, got, _ = vdfhost_fit(vdfhost, kv3, data / "kv3-pooled.csv", *start)
    _, plain, _ = vdfhost_fit(vdfhost, kv3, data / "kv3-pooled.csv", "--fit", "J,T,t0")
    expect("screened at the estimate", code == 0 and got["used"] == 75 and
           S.close(got["parameters"]["delayParameter"]["estimate"],
                   plain["parameters"]["delayParameter"]["estimate"], 1e-6), got)
    # An observation of 1e308 overflows the sum of squares.
    lines = (data / "akcelik.csv").read_text().splitlines()
    lines[4] = ",".join(lines[4].split(",")[:-1] + ["1e308"])
    path = tmp / "overflow.csv"
    path.write_text("\n".join(lines) + "\n")
    code, got, _ = vdfhost_fit(vdfhost, akc, path, "--fit", "J,t0")
    expect("overflow", code == 1 and got["status"] == "failed" and finding(got, "overflows", "line 5"), got)
    # A row placed on the RvL step (volume 600 times the estimated divisor) is named.
    rows = (data / "rvl3.csv").read_text().splitlines()
    divisor = 1.25
    for _ in range(8):
        path = tmp / "step.csv"
        path.write_text("\n".join(rows + [f"{600 * divisor!r},9.0"]) + "\n")
        code, got, _ = vdfhost_fit(vdfhost, rvl, path, "--fit", "divisor")
        divisor = got["parameters"]["volumeDivisor"]["estimate"]
    expect("row at the step", finding(got, "switch point", "line 42"), got)
    _, got, _ = vdfhost_fit(vdfhost, rvl, data / "rvl3.csv", "--fit", "divisor")
    expect("no row at the step", not finding(got, "switch point"), got)
    # Rows of shared junctions: the plain fit says so and names --cluster; the clustered does not.
    _, got, _ = vdfhost_fit(vdfhost, kv4, data / "kv4-pooled.csv", "--fit", "J,t0")
    expect("junction column", finding(got, "100 rows of 5 junctions", "independent rows", "--cluster junction"), got)
    _, got, _ = vdfhost_fit(vdfhost, kv4, data / "kv4-pooled.csv", "--fit", "J,t0", "--cluster", "junction")
    expect("clustered", got is not None and not finding(got, "independent rows") and got["clusters"] == 5, got)
    _, got, _ = vdfhost_fit(vdfhost, rvl, data / "rvl3.csv", "--fit", "divisor")
    expect("no junction column", not finding(got, "independent rows"), got)
    print(f"findings: {len(wrong)} wrong")
    return wrong


def main():
    vdfhost, plugins, suffix, ext = sys.argv[1:5]
    kv4 = plugin_file(plugins, suffix, ext, "Kreisverkehr_4armig")
    with tempfile.TemporaryDirectory() as folder:
        tmp = pathlib.Path(folder)
        wrong = check_clusters(vdfhost, kv4, tmp)
        wrong += check_bootstrap(vdfhost, kv4, tmp)
        wrong += check_findings(vdfhost, plugins, suffix, ext, tmp)
    return verdict(wrong, "wrong: ", f"check_statistics: {len(wrong)} wrong")


if __name__ == "__main__":
    sys.exit(main())
