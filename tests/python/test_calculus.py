"""Plugin.derivative, Plugin.integral and Plugin.explain against the formulas of the README,
evaluated apart from the plug-ins' code in 50-digit arithmetic (mpmath): the derivatives within
1e-12 of their own scale, the integrals within 1e-12, on a seeded grid with zero volume,
asymmetric non-unit inputs, both diameter ranges, the entry capacity's zero and points near each
switch point. Each checker is fed the fault it exists to catch. Run with -s to see the largest
relative differences per plug-in."""
import collections

import numpy as np
import pytest

import mpmath  # Debian's python3-mpmath: a missing one fails the run
from mpmath import mp, mpf

from conftest import PROJECTS

mp.dps = 50
TOLERANCE = 1e-12
SEED = 20270104
# The largest relative differences met, per plug-in and kind, for the summary.
LARGEST = collections.defaultdict(float)

# --- The formulas, as the README states them ----------------------------------------------------

SHARE = {"Kreisverkehr_4armig": (4, mpf(float.fromhex("0x1.2666666666666p-2"))),
         "Kreisverkehr_3armig": (3, mpf(float.fromhex("0x1.9999999999999p-5")))}
RVL4_SWITCH = mpf(610.5400621571054)


def gaps(D):
    if D <= 22:
        return mpf("0.65"), mpf("2.5"), mpf("3.1")
    a = mpf("8.27") / D
    delta = mpf("18.61") / D + mpf("1.57")
    tf = a + mpf("2.84")
    tc = a + mpf("3.86")
    return tc - tf / 2 - delta, delta, tf


def entry_capacity(project, volume, D):
    g, delta, tf = gaps(D)
    qc = volume * SHARE[project][1]
    return mpmath.exp(g * (-qc / 3600)) * (1 - delta * qc / 3600) * 3600 / tf, qc


def delay_term(x, Q, T, J, t0):
    return t0 + 900 * T * ((x - 1) + mpmath.sqrt((x - 1) ** 2 + 8 * J * x / (Q * T)))


def rvl3(x, piece):
    return (mpmath.exp(mpf("0.0011") * x) * mpf("5.1936") if piece == 1
            else mpmath.exp(mpf("0.0012") * x) * mpf("4.9373"))


def rvl4(x, piece):
    if piece == 1:
        return mpf("8.189") + 0 * x
    if piece == 2:
        return mpf("3.5e-05") * x * x - mpf("0.0224") * x + mpf("11.773")
    return mpf("0.000108") * x * x - mpf("0.1065") * x + mpf("35.908")


def piece_of(project, x):
    """The piece the README's curve takes at scaled volume x (ties to the lower piece). Calc
    decides it on x as a double: callers pass volume / volumeDivisor in double arithmetic."""
    if project == "RvL_3armig":
        return 1 if x <= 600 else 2
    return 1 if x <= 320 else 2 if x <= RVL4_SWITCH else 3


def reference(project, inp, piece=None):
    """The README's result at inputs {Calc name: mpf}; piece fixes an RvL curve's piece."""
    v, div = inp["volume"], inp["volumeDivisor"]
    if project in SHARE:
        C, _ = entry_capacity(project, v, inp["integerValue"])
        x = v / (C * SHARE[project][0] * div)
        return delay_term(x, C, inp["periodLength"], inp["delayParameter"], inp["baseTime"])
    if project == "Akcelik_ZWert3_UserVDF":
        x = v / (inp["capacity"] * div)
        return delay_term(x, mpf(inp["integerValue"]), inp["periodLength"],
                          inp["delayParameter"], inp["baseTime"])
    x = v / div
    piece = piece or piece_of(project, x)
    return (rvl3 if project == "RvL_3armig" else rvl4)(x, piece)


def capacity_zero(project, D):
    """The volume where the README's entry capacity reaches zero: Delta qc / 3600 = 1."""
    return 3600 / gaps(D)[1] / SHARE[project][1]


def switch_volumes(project, divisor):
    if project == "RvL_3armig":
        return [600 * divisor]
    if project == "RvL_4armig":
        return [320 * divisor, RVL4_SWITCH * divisor]
    return []


# --- The grid -----------------------------------------------------------------------------------

def reads(plugin):
    return {a.argument for a in plugin.arguments}


def grid(plugin, project):
    """Rows of inputs {Calc name: float} for the plug-in: zero volume, random asymmetric
    non-unit model parameters, both diameter ranges, volumes near the capacity's zero and near
    and at each switch point."""
    rng = np.random.default_rng(SEED + PROJECTS.index(project))
    rows = []
    for k in range(40):
        row = {"volumeDivisor": float(rng.uniform(0.6, 1.8)), "periodLength": float(rng.uniform(0.1, 1.0)),
               "delayParameter": float(rng.uniform(0.1, 2.0)), "baseTime": float(rng.uniform(1.0, 40.0)),
               "capacity": float(rng.uniform(400.0, 2500.0)),
               "integerValue": int(rng.integers(13, 41)) if project in SHARE else int(rng.integers(300, 3000))}
        if project in SHARE:
            top = float(capacity_zero(project, row["integerValue"]))
            # Nearer the zero the entry capacity is a difference of nearly equal terms: its
            # rounding alone moves the result by more than 1e-12.
            volumes = [0.0, float(rng.uniform(0, top)), top * (1 - 1e-3), top * (1 - 1e-2)]
        elif project == "Akcelik_ZWert3_UserVDF":
            volumes = [0.0, float(rng.uniform(0, 2 * row["capacity"]))]
        else:
            volumes = [0.0, float(rng.uniform(0, 1200 * row["volumeDivisor"]))]
            for s in switch_volumes(project, row["volumeDivisor"]):
                volumes += [float(s) * (1 - 1e-7), float(s) * (1 + 1e-7)]
        for v in volumes[:2] if k % 2 else volumes:
            rows.append(dict(row, volume=v))
    if project in SHARE:  # both diameter ranges at their edges, the worked example
        rows += [dict(rows[0], integerValue=D, volume=900.0) for D in (13, 22, 23, 40)]
        rows.append(dict(volume=1000.0, integerValue=20, volumeDivisor=1.0, periodLength=0.25,
                         delayParameter=0.5, baseTime=10.0, capacity=0.0))
    return rows


def call_inputs(plugin, rows):
    """The rows as the columns derivative takes, by Calc's names, for what the plug-in reads."""
    return {name: np.array([r[name] for r in rows]) for name in reads(plugin)}


@pytest.fixture(scope="module", params=PROJECTS)
def subject(request, load):
    plugin = load(request.param)
    return request.param, plugin, grid(plugin, request.param)


# --- Derivatives --------------------------------------------------------------------------------

def slope_reference(project, row, wrt):
    inp = {k: mpf(v) for k, v in row.items()}
    piece = None if project in SHARE or project.startswith("Akc") else piece_of(
        project, row["volume"] / row["volumeDivisor"])

    def f(u):
        return reference(project, dict(inp, **{wrt: u}), piece)
    value = reference(project, inp, piece)
    return mpmath.diff(f, inp[wrt]), value


def slope_scale(project, wrt, row, ref, value):
    """A derivative's own scale: its size, and where it is a small difference of large terms
    the size of those terms: for d/dT at low saturation the delay's size over T; for a
    quadratic of the RvL 4-arm curve near its minimum its two terms 2 a x and b (times
    d x / d input)."""
    if wrt == "periodLength":
        return max(abs(ref), abs(value - mpf(row["baseTime"])) / mpf(row["periodLength"]))
    if project == "RvL_4armig":
        x = mpf(row["volume"]) / mpf(row["volumeDivisor"])
        piece = piece_of(project, row["volume"] / row["volumeDivisor"])
        a, b = {1: (0, 0), 2: (mpf("3.5e-05"), mpf("0.0224")), 3: (mpf("0.000108"), mpf("0.1065"))}[piece]
        dx = 1 / mpf(row["volumeDivisor"]) * (1 if wrt == "volume" else x)
        return max(abs(ref), (2 * a * x + b) * dx)
    return abs(ref)


def derivative_faults(project, rows, wrt, got, values):
    """The derivative as a checker is fed it: right, off by a factor, the value at zero flow."""
    zero = np.array([r["volume"] == 0 for r in rows])
    return {"right": got, "off by a factor": got * (1 + 1e-9),
            "the value at zero flow": np.where(zero, values, got) if wrt == "volume" else None}


def check_slopes(project, rows, wrt, got):
    """The largest difference over its scale; a message for the first beyond the tolerance."""
    worst, message = 0.0, None
    for row, g in zip(rows, got):
        ref, value = slope_reference(project, row, wrt)
        scale = slope_scale(project, wrt, row, ref, value)
        difference = float(abs(mpf(g) - ref) / scale) if scale else float(abs(mpf(g) - ref))
        if difference > worst:
            worst = difference
        if difference > TOLERANCE and message is None:
            message = f"{project} d/d{wrt} at {row}: {g!r}, the formula {mpmath.nstr(ref, 17)}"
    return worst, message


def in_domain(project, rows):
    """Rows whose result is finite and in range, by the README's domain."""
    keep = []
    for r in rows:
        if project in SHARE and not (13 <= r["integerValue"] <= 40
                                     and r["volume"] < capacity_zero(project, r["integerValue"])):
            continue
        keep.append(r)
    return keep


def test_derivatives_match_the_formulas(subject):
    project, plugin, rows = subject
    rows = in_domain(project, rows)
    for wrt in sorted(reads(plugin) - {"integerValue"}):
        report = plugin.derivative(wrt=wrt, report=True, **call_inputs(plugin, rows))
        for fault, fed in derivative_faults(project, rows, wrt, report.slope, report.value).items():
            if fed is None:
                continue
            worst, message = check_slopes(project, rows, wrt, fed)
            if fault == "right":
                LARGEST[project, "d/d" + wrt] = worst
                assert message is None, message
            else:
                assert message is not None, f"{project} d/d{wrt}: the fault '{fault}' passed"


def test_switch_points_are_reported_not_differentiated_across(load):
    for project in ("RvL_3armig", "RvL_4armig"):
        plugin = load(project)
        for divisor in (1.0, 0.75, 1.6):
            at = [float(s) for s in switch_volumes(project, divisor)]
            at = [v for v in at if v / divisor in (600.0, 320.0, 610.5400621571054)]
            rows = [dict(volume=v, volumeDivisor=divisor) for v in at]
            near = [dict(volume=v * (1 + 1e-6), volumeDivisor=divisor) for v in at]
            report = plugin.derivative(wrt="volume", report=True, **call_inputs(plugin, rows + near))
            assert list(report.at_switch_point) == [True] * len(rows) + [False] * len(near), project
            # At the switch point itself: the slope of the piece its value is on (the lower).
            for row, g in zip(rows, report.slope[:len(rows)]):
                inp = {k: mpf(v) for k, v in row.items()}
                piece = piece_of(project, row["volume"] / row["volumeDivisor"])
                ref = mpmath.diff(lambda u: reference(project, dict(inp, volume=u), piece), inp["volume"])
                assert abs(mpf(g) - ref) <= TOLERANCE * abs(ref) or ref == 0 and g == 0, (project, row, g)


def test_outside_the_domain_a_derivative_is_nan(load, talvo_vdf):
    plugin = load("Kreisverkehr_4armig")
    s = plugin.derivative(wrt="volume", volume=[6000.0, 1000.0, 1000.0], diameter=[20, 41, 20],
                          divisor=[1.0, 1.0, 0.0])
    assert np.isnan(s).all()
    akcelik = load("Akcelik_ZWert3_UserVDF")
    assert np.isnan(akcelik.derivative(wrt="T", volume=100, capacity=0.0, Q=1000))
    # At the list's volume where the entry capacity reaches zero, and the double below it.
    for point in plugin.switch_points:
        if point.beyond and point.integer_values[0] <= 20 <= point.integer_values[1]:
            zero = float(point.value)
    r = plugin.derivative(wrt="volume", volume=[zero, np.nextafter(zero, 0)], diameter=20, report=True)
    assert np.isnan(r.slope[0]) and r.value[0] == talvo_vdf.OUT_OF_RANGE_IMPEDANCE
    assert r.slope[1] > 0 and np.isfinite(r.slope[1])
    with pytest.raises(TypeError, match="not 'diameter'"):
        plugin.derivative(wrt="diameter", volume=1000, diameter=20)
    with pytest.raises(TypeError, match="not 'capacity'"):
        plugin.derivative(wrt="capacity", volume=1000, diameter=20)


# --- Integrals ----------------------------------------------------------------------------------

def integral_reference(project, row, lower):
    inp = {k: mpf(v) for k, v in row.items()}
    V = inp["volume"]
    points = [mpf(lower)] + [s for s in switch_volumes(project, inp["volumeDivisor"])
                             if lower < s < V] + [V]
    total = 0
    for a, b in zip(points, points[1:]):
        middle = (a + b) / 2
        piece = None if project in SHARE or project.startswith("Akc") else piece_of(
            project, middle / inp["volumeDivisor"])
        total += mpmath.quad(lambda u: reference(project, dict(inp, volume=u), piece), [a, b])
    return total


def integral_rows(project, rows):
    """Rows whose integral from 0 is finite: a roundabout's volume up to 99% of its zero."""
    keep = []
    for r in in_domain(project, rows):
        if project in SHARE and r["volume"] > 0.99 * capacity_zero(project, r["integerValue"]):
            continue
        keep.append(r)
    return keep[::3] + [r for r in keep if r["volume"] == 0][:1]


def check_integrals(project, rows, lower, got):
    worst, message = 0.0, None
    for row, g in zip(rows, got):
        ref = integral_reference(project, row, lower)
        difference = float(abs(mpf(g) - ref) / abs(ref)) if ref else float(abs(mpf(g)))
        worst = max(worst, difference)
        if difference > TOLERANCE and message is None:
            message = f"{project} integral from {lower} at {row}: {g!r}, the formula {mpmath.nstr(ref, 17)}"
    return worst, message


def gauss_split_at(plugin, row, a, b, skip):
    """The integral by a 30-point Gauss rule on each of 64 equal stretches between the switch
    points; with skip, the fault: that switch point not split at."""
    x, w = np.polynomial.legendre.leggauss(30)
    bounds = [a] + [float(s) for s in switch_volumes(plugin.project, row["volumeDivisor"])
                    if a < s < b] + [b]
    if skip is not None and len(bounds) > 2:
        del bounds[1 + skip]
    total = 0.0
    for lo, hi in zip(bounds, bounds[1:]):
        edges = np.linspace(lo, hi, 65)
        for l, h in zip(edges, edges[1:]):
            v = (h - l) / 2 * x + (h + l) / 2
            total += (h - l) / 2 * float(np.dot(w, plugin.calc_many(**dict(row, volume=v))))
    return total


def test_integrals_match_the_formulas(subject):
    project, plugin, rows = subject
    rows = integral_rows(project, rows)
    inputs = call_inputs(plugin, rows)
    report = plugin.integral(report=True, **inputs)
    assert list(report.status) == ["ok"] * len(rows), project
    worst, message = check_integrals(project, rows, 0.0, report.value)
    LARGEST[project, "integral"] = worst
    assert message is None, message
    # From a lower volume, given per element.
    lower = [r["volume"] / 3 for r in rows]
    got = plugin.integral(lower_volume=np.array(lower), **inputs)
    for row, low, g in zip(rows, lower, got):
        ref = integral_reference(project, row, low)
        assert abs(mpf(g) - ref) <= TOLERANCE * abs(ref), (project, row, low, g)


def test_the_integral_checker_catches_a_skipped_switch_point(load):
    for project in ("RvL_3armig", "RvL_4armig"):
        plugin = load(project)
        row = dict(volume=1100.0 * 1.3, volumeDivisor=1.3)
        right = gauss_split_at(plugin, row, 0.0, row["volume"], None)
        assert check_integrals(project, [row], 0.0, [right])[1] is None, project
        for skip in range(len(switch_volumes(project, 1.3))):
            fault = gauss_split_at(plugin, row, 0.0, row["volume"], skip)
            assert check_integrals(project, [row], 0.0, [fault])[1] is not None, (project, skip)


def test_the_derivative_of_the_integral_is_calc(subject):
    project, plugin, rows = subject
    rows = [r for r in integral_rows(project, rows) if r["volume"] > 0][:6]
    for row in rows:
        V = row["volume"]
        h = V * 1e-6
        if any(V - h <= s <= V + h for s in switch_volumes(project, row["volumeDivisor"])):
            continue
        inputs = call_inputs(plugin, [row])
        inputs["volume"] = np.array([V + h])
        up = plugin.integral(lower_volume=V - h, **inputs)[0]
        calc = plugin.calc(**{k: row[k] for k in reads(plugin)})
        # the central difference of the integral: exact but for h^2 f'' / 6 and the integral's
        # own 1e-12
        assert abs(up / (2 * h) - calc) <= 1e-7 * abs(calc), (project, row, up / (2 * h), calc)


def test_integral_statuses(load):
    plugin = load("Kreisverkehr_4armig")
    zero = float(capacity_zero("Kreisverkehr_4armig", 20))
    r = plugin.integral(volume=[zero + 1, 1000.0, 1000.0, zero * (1 - 1e-15)], diameter=20,
                        T=[0.25, float("nan"), 0.25, 0.25], divisor=[1.0, 1.0, 0.0, 1.0],
                        report=True)
    assert list(r.status) == ["out_of_range", "nan", "out_of_range", "not_converged"]
    assert np.isnan(r.value[:3]).all() and np.isfinite(r.value[3])
    plain = plugin.integral(volume=[zero + 1, zero * (1 - 1e-15)], diameter=20)
    assert np.isnan(plain[0]) and np.isfinite(plain[1])


# --- The values on the way ----------------------------------------------------------------------

def test_explain_gives_the_values_on_the_way(subject):
    project, plugin, rows = subject
    rows = in_domain(project, rows)[:20]
    got = plugin.explain(**call_inputs(plugin, rows))
    for k, row in enumerate(rows):
        inp = {n: mpf(v) for n, v in row.items()}
        expected = {}
        if project in SHARE:
            C, qc = entry_capacity(project, inp["volume"], row["integerValue"])
            x = inp["volume"] / (C * SHARE[project][0] * inp["volumeDivisor"])
            expected = {"conflictingFlow": qc, "entryCapacity": C, "saturation": x}
        elif project == "Akcelik_ZWert3_UserVDF":
            x = inp["volume"] / (inp["capacity"] * inp["volumeDivisor"])
            expected = {"saturation": x}
        else:
            x = inp["volume"] / inp["volumeDivisor"]
            expected = {"scaledVolume": x, "piece": piece_of(project, x)}
        if "saturation" in expected:
            Q = expected.get("entryCapacity", inp.get("integerValue"))
            d = x - 1
            root = mpmath.sqrt(d * d + 8 * inp["delayParameter"] * x / (Q * inp["periodLength"]))
            expected.update(delayRoot=root, delay=900 * inp["periodLength"] * (d + root))
        assert set(got) == set(expected), project
        for name, value in expected.items():
            g = got[name][k]
            scale = max(abs(value), 1e-300) if name != "delay" else max(
                abs(value), 900 * inp["periodLength"] * abs(x - 1))
            assert abs(mpf(g) - value) <= TOLERANCE * scale, (project, name, row, g)


def test_explain_gives_the_worked_entry_capacity(load):
    got = load("Kreisverkehr_4armig").explain(volume=1000, diameter=20)
    assert round(float(got["entryCapacity"]), 7) == 882.4195940
    assert got["conflictingFlow"] == 287.5
    broadcast = load("Kreisverkehr_4armig").explain(volume=[[1000.0], [6000.0]], diameter=[20, 30])
    assert broadcast["saturation"].shape == (2, 2)
    assert np.isnan(broadcast["saturation"][1]).all()  # beyond the capacity's zero


def test_largest_differences(capsys):
    """The summary of the largest relative differences found (run with -s to see it)."""
    with capsys.disabled():
        print("\nlargest relative differences against the 50-digit formulas:")
        for (project, kind), worst in sorted(LARGEST.items()):
            print(f"  {project:24} {kind:18} {worst:.3g}")
    assert all(w <= TOLERANCE for w in LARGEST.values())


# --- A file the library's body is not ---------------------------------------------------------

def test_another_build_of_a_listed_plugin_is_refused(talvo_vdf, build):
    """The 4-arm roundabout with its share one ulp off: the same identifier, other bits. The
    library's body is not that file's, and derivative says so."""
    drifted = talvo_vdf.load(build / "tests" / "drift" / "drift-constantx64.so")
    volumes = np.linspace(0.0, 5000.0, 2001)
    with pytest.raises(ValueError, match="drift-constantx64.so: Calc gives .* at element"):
        drifted.derivative(wrt="volume", volume=volumes, diameter=20)
