"""Plugin.fit against vdfhost fit: the same bits for the same rows (tests/fit/data/expected.json
holds what vdfhost prints on every target), the residuals as calc_many gives them, and its
refusals."""
import csv
import json
import pathlib

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "tests" / "fit" / "data"


def table(name):
    with open(DATA / name, newline="") as f:
        rows = list(csv.DictReader(f))
    return {k: np.array([float(r[k]) for r in rows]) for k in rows[0] if k != "junction"}


def junctions(name):
    with open(DATA / name, newline="") as f:
        return np.array([r["junction"] for r in csv.DictReader(f)])


def table_findings(findings):
    """vdfhost's findings but the one of the table's junction column, which rows given as
    columns do not have."""
    return [f for f in findings if "the intervals assume independent rows" not in f]


def vdfhost_answer(case):
    """The JSON vdfhost fit printed for line `case` (from 1) of tests/fit/cases.txt."""
    return json.loads((DATA / "expected.json").read_text().splitlines()[case - 1])


@pytest.mark.parametrize("case, project, name, fit, extra", [
    (1, "Kreisverkehr_4armig", "kv4-pooled.csv", ["J", "T", "t0"], {}),
    (4, "Akcelik_ZWert3_UserVDF", "akcelik.csv", ["J", "T", "t0"], {}),
    (7, "Kreisverkehr_4armig", "kv4-pooled.csv", ["J", "t0"], {"bounds": {"J": (0, 0.5)}}),
    (8, "Akcelik_ZWert3_UserVDF", "akcelik-q.csv", "Q,t0", {"bounds": {"Q": (400, 1000)}}),
    (12, "Kreisverkehr_4armig", "kv4-outliers.csv", ["J", "T", "t0"], {"loss": "cauchy", "f_scale": 2}),
    (13, "Kreisverkehr_4armig", "kv4-outliers.csv", ["J", "t0"],
     {"loss": "soft_l1", "f_scale": 3.0, "intervals": "profile"}),
    (14, "Kreisverkehr_4armig", "kv4-pooled.csv", ["J", "T", "t0"], {"intervals": "profile"}),
    (15, "Kreisverkehr_4armig", "kv4-pooled.csv", ["J", "t0"],
     {"cluster": junctions("kv4-pooled.csv"), "bootstrap": 100, "seed": 7}),
    (16, "Akcelik_ZWert3_UserVDF", "akcelik-q.csv", "Q,J,t0", {"bounds": {"Q": (400, 1200)}}),
])
def test_the_bits_of_vdfhost(load, case, project, name, fit, extra):
    p = load(project)
    columns = table(name)
    observed = columns.pop("observed")
    if "diameter" in columns:
        columns["diameter"] = columns["diameter"].astype(np.int32)
    if "Q" in columns:
        columns["Q"] = columns["Q"].astype(np.int32)
    r = p.fit(observed=observed, fit=fit, **extra, **columns)
    want = vdfhost_answer(case)
    assert r.estimates == {n: v["estimate"] for n, v in want["parameters"].items()}
    assert r.stderr == {n: v["stderr"] for n, v in want["parameters"].items()}
    assert r.ci95 == {n: tuple(v["ci95"]) if v["ci95"] else None for n, v in want["parameters"].items()}
    assert (r.rmse, r.r2, r.rows, r.used, r.findings) == (
        want["rmse"], want["r2"], want["rows"], want["used"], table_findings(want["findings"]))
    assert (r.intervals, r.clusters) == (want["intervals"], want["clusters"])
    assert (r.status, r.dof, r.evaluations) == (want["status"], want["dof"], want["evaluations"])
    assert (r.loss, r.f_scale, r.intervals) == (want["loss"], want["f_scale"], want["intervals"])
    assert r.bounds == {n: tuple(b) for n, b in want["bounds"].items()}
    assert np.array_equal(r.correlation, np.array(want["correlation"], dtype=float), equal_nan=True)
    at = {p._by_keyword[n].alias: v for n, v in r.estimates.items()}
    fitted = p.calc_many(**{**columns, **at})
    assert r.residuals.tobytes() == (observed - fitted).tobytes()


def test_scalars_broadcast_and_a_start(load):
    """A scalar column is every row's; a fitted argument given is the start, not a value."""
    p = load("RvL_3armig")
    columns = table("rvl3.csv")
    a = p.fit(observed=columns["observed"], fit=["divisor"], volume=columns["volume"])
    b = p.fit(observed=columns["observed"], fit=["volumeDivisor"], volume=columns["volume"], divisor=1.1)
    assert a.estimates["volumeDivisor"] == vdfhost_answer(5)["parameters"]["volumeDivisor"]["estimate"]
    assert abs(b.estimates["volumeDivisor"] / a.estimates["volumeDivisor"] - 1) < 1e-9
    assert a.residuals.shape == columns["volume"].shape


class Column:
    """What a pandas DataFrame's column is to numpy: an object with __array__ (pandas itself is
    not installed here)."""

    def __init__(self, values):
        self.values = values

    def __array__(self, dtype=None):
        return self.values if dtype is None else self.values.astype(dtype)


def test_array_like_columns(load):
    columns = table("kv4-pooled.csv")
    r = load("Kreisverkehr_4armig").fit(observed=Column(columns["observed"]), fit=["J", "t0"],
                                        volume=Column(columns["volume"]),
                                        diameter=Column(columns["diameter"].astype(np.int32)))
    assert r.estimates == {n: v["estimate"] for n, v in vdfhost_answer(2)["parameters"].items()}


@pytest.mark.parametrize("kwargs, error, message", [
    ({"fit": ["Q", "t0"]}, ValueError, r"^fit: integerValue \(Q\) is a whole number without a bounded range"),
    ({"fit": ["J", "t0"], "observed": [5.0], "Q": 700}, ValueError, r"^fit: 1 row of observations for 2 parameters"),
    ({"fit": ["J", "K"]}, TypeError, r"unknown keyword 'K'"),
    # The library's refusals in the keywords' words, never vdfhost's options.
    ({"fit": ["J"], "bounds": {"t0": (0, 1)}, "Q": 700}, ValueError, r"^fit: bounds='t0': baseTime is not fitted \(fit=\)$"),
    ({"fit": ["J"], "bounds": {"J": (2, 1)}, "Q": 700}, ValueError, r"^fit: bounds='J': the lower bound 2 is above the upper 1$"),
    ({"fit": ["Q", "t0"], "bounds": {"Q": (400.5, 1000)}}, ValueError, r"^fit: bounds='Q': Q is a whole number$"),
    ({"fit": ["J", "delayParameter"], "Q": 700}, ValueError, r"^fit: fit='delayParameter': delayParameter is named twice$"),
    ({"fit": ["J"], "bounds": "J=0:2", "Q": 700}, TypeError, r"bounds= takes a dict"),
    ({"fit": ["J"], "loss": "l1", "Q": 700}, ValueError, r"^fit: loss='l1': not a loss: linear, soft_l1, huber or cauchy$"),
    ({"fit": ["J"], "f_scale": 0, "Q": 700}, ValueError, r"^fit: f_scale='0': the loss's scale is a number above 0$"),
    ({"fit": ["J"], "f_scale": float("inf"), "Q": 700}, ValueError, r"^fit: f_scale="),
    ({"fit": ["J"], "intervals": "bootstrap", "Q": 700}, ValueError, r"^fit: intervals='bootstrap': not a kind"),
    ({"fit": ["J"], "cluster": [1, 2, 3], "Q": 700}, ValueError, r"^fit: cluster= has the shape \(3,\), the rows \(60,\)$"),
    ({"fit": ["J"], "bootstrap": -1, "Q": 700}, TypeError, r"bootstrap= takes a whole number 0 or more, not -1"),
    ({"fit": ["J"], "seed": 1.5, "Q": 700}, TypeError, r"seed= takes a whole number 0 or more, not 1.5"),
    ({"fit": ["J"], "bootstrap": 100001, "Q": 700}, ValueError, r"^fit: bootstrap= 100001: at most 100000 resamples$"),
    ({"fit": ["J"], "intervals": "profile", "bootstrap": 20, "Q": 700}, ValueError,
     r"^fit: intervals= profile and bootstrap= 20 ask for two kinds of intervals: ask for one$"),
])
def test_refusals(load, kwargs, error, message):
    columns = table("akcelik-q.csv")
    kwargs = {"observed": columns["observed"], **kwargs}
    n = len(kwargs["observed"])
    with pytest.raises(error, match=message):
        load("Akcelik_ZWert3_UserVDF").fit(capacity=columns["capacity"][:n], volume=columns["volume"][:n], **kwargs)


@pytest.mark.parametrize("parts, words", [
    (b"bounds\0t0=0:1\0baseTime\0\0" b"0\0" b"0\0" b"\0{arg} is not fitted ({fit})\0",
     "bounds='t0=0:1': baseTime is not fitted (fit=)"),
    (b"\0" b"1,5\0\0obs.csv\0" b"3\0" b"2\0" b"\0{value} reads two ways: say which with {decimal}\0",
     "'obs.csv' line 3, column 2: '1,5' reads two ways: say which with decimal="),
])
def test_refusal_names_keywords(talvo_vdf, parts, words):
    """A refusal of the host library, as a refused fit hands its parts, is worded by the
    library with the package's keywords, not vdfhost's options."""
    from talvo_vdf import _native
    lib, _ = _native.library()
    assert _native.word_refusal(lib, parts) == words


def test_bounds_none_and_infinite_are_the_lists(load):
    """None and an infinite bound mean none on that side: the fit of the list's own bounds."""
    columns = table("kv4-pooled.csv")
    p = load("Kreisverkehr_4armig")
    kw = dict(observed=columns["observed"], volume=columns["volume"], diameter=columns["diameter"].astype(np.int32))
    plain = p.fit(fit=["J", "t0"], **kw)
    for bounds in ({"J": (None, None)}, {"J": (-np.inf, np.inf), "t0": (None, np.inf)}):
        r = p.fit(fit=["J", "t0"], bounds=bounds, **kw)
        assert (r.estimates, r.bounds) == (plain.estimates, plain.bounds)
    half = p.fit(fit=["J", "t0"], bounds={"J": (None, 0.5)}, **kw)
    assert half.estimates == {n: v["estimate"] for n, v in vdfhost_answer(7)["parameters"].items()}
    assert half.bounds["delayParameter"] == (0, 0.5)  # the lower bound the list's physics sets
