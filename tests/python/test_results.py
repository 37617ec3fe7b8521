"""Every plug-in through the package gives the bits of the conformance tables: one call at a
time, whole arrays, broadcast arrangements, a million elements and many threads at once."""
import threading

import numpy as np
import pytest

import tables
from conftest import PROJECTS


def columns(plugin, table, rows=None, keyword="argument"):
    """The table's columns that the plug-in reads, under Calc's names (or its aliases)."""
    pick = slice(None) if rows is None else rows
    return {getattr(a, keyword): np.asarray(table.columns[a.argument])[pick]
            for a in plugin.arguments}


@pytest.fixture(scope="module", params=PROJECTS)
def subject(request, load):
    return load(request.param), tables.read(request.param)


def test_calc_many_gives_the_tables_bits(subject):
    plugin, table = subject
    tables.check(table, plugin.calc_many(**columns(plugin, table)))


def test_calc_gives_the_tables_bits_by_alias(subject):
    plugin, table = subject
    rows = [i for i, w in enumerate(table.where) if w.startswith("exact.txt")][:60]
    rows += list(range(len(table.where) - 200, len(table.where)))
    got = [plugin.calc(**{a.alias: table.columns[a.argument][i] for a in plugin.arguments})
           for i in rows]
    tables.check(table, np.array(got), rows)


def test_a_million_elements(subject):
    plugin, table = subject
    rows = np.random.default_rng(20240611).permutation(10**6) % len(table.where)
    tables.check(table, plugin.calc_many(**columns(plugin, table, rows)), rows)


# Arrangements of the same inputs: (name, how a 1-D column of n = 12 values becomes the
# argument). Broadcast, strided, reversed and Fortran-ordered arrays must give the results of
# the plain contiguous columns, element for element.
ARRANGEMENTS = [
    ("volume down a column, diameter along a row",
     lambda c: dict(volume=c["volume"].reshape(3, 4)[:, :1], diameter=c["integerValue"][:4].reshape(1, 4))),
    ("scalar volume, diameter array",
     lambda c: dict(volume=float(c["volume"][5]), diameter=c["integerValue"])),
    ("every second element of a longer array",
     lambda c: dict(volume=np.repeat(c["volume"], 2)[::2], diameter=c["integerValue"])),
    ("reversed",
     lambda c: dict(volume=c["volume"][::-1], diameter=c["integerValue"][::-1])),
    ("Fortran order, 2-D",
     lambda c: dict(volume=np.asfortranarray(c["volume"].reshape(3, 4)),
                    diameter=np.asfortranarray(c["integerValue"].reshape(3, 4)), T=0.5)),
    ("float32 volume, int64 diameter",
     lambda c: dict(volume=c["volume"].astype(np.float32), diameter=c["integerValue"].astype(np.int64))),
    ("diameter as whole floats, a list for the volume",
     lambda c: dict(volume=list(c["volume"]), diameter=c["integerValue"].astype(np.float64))),
]


@pytest.mark.parametrize("name, arrange", ARRANGEMENTS, ids=[a[0] for a in ARRANGEMENTS])
def test_broadcast_arrangements(load, name, arrange):
    plugin = load("Kreisverkehr_4armig")
    base = {"volume": np.linspace(0.0, 6500.0, 12), "integerValue": np.arange(12) * 3 + 10}
    arguments = arrange(base)
    shape = np.broadcast_shapes(*(np.shape(v) for v in arguments.values()))
    plain = {k: np.broadcast_to(np.asarray(v), shape).ravel().copy() for k, v in arguments.items()}
    plain = {k: (v.astype(np.float64) if k == "volume" else v.astype(np.int32)) if k != "T" else v
             for k, v in plain.items()}
    want = plugin.calc_many(**plain).reshape(shape)
    got = plugin.calc_many(**arguments)
    assert got.shape == shape and got.dtype == np.float64
    assert np.array_equal(got.view(np.uint64), want.view(np.uint64)), name


def test_scalars_and_empty_arrays(load):
    plugin = load("Kreisverkehr_4armig")
    zero_d = plugin.calc_many(volume=1200.0, diameter=20)
    assert zero_d.shape == () and zero_d.item() == plugin.calc(volume=1200.0, diameter=20)
    assert plugin.calc_many(volume=np.zeros((0, 3)), diameter=20).shape == (0, 3)


def at_once(load, count, prepare):
    """Runs `count` threads, thread k on the plug-in PROJECTS[k % len(PROJECTS)] and its table: each calls
    prepare(plugin, table, k), waits until all are ready, then runs what prepare returned. Fails
    naming each thread whose check failed."""
    subjects = [(load(p), tables.read(p)) for p in PROJECTS]
    start = threading.Barrier(count)
    failures = []

    def work(k):
        plugin, table = subjects[k % len(subjects)]
        run = prepare(plugin, table, k)
        start.wait()
        try:
            run()
        except AssertionError as e:
            failures.append(f"thread {k}, {plugin.id}: {e}")

    threads = [threading.Thread(target=work, args=(k,)) for k in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures, "\n".join(failures)


def test_threads_at_once(load):
    """Twelve threads, each looping calc_many over a plug-in's table, all started together."""
    def prepare(plugin, table, k):
        arguments = columns(plugin, table)

        def run():
            for _ in range(20):
                tables.check(table, plugin.calc_many(**arguments))
        return run
    at_once(load, 12, prepare)


def test_calc_from_threads_at_once(load):
    """calc keeps its inputs per thread: eight threads on the same plug-in objects."""
    def prepare(plugin, table, k):
        rows = range(k, len(table.where), 7)[:400]

        def run():
            got = [plugin.calc(**{a.argument: table.columns[a.argument][i] for a in plugin.arguments})
                   for i in rows]
            tables.check(table, np.array(got), list(rows))
        return run
    at_once(load, 8, prepare)


# Why a result is not ok, as vdfhost table's reason column says it (docs/modelling.md): the
# bounds of each plug-in's domain, the input the arithmetic cannot use, the negative one.
REASONS = [
    ("Kreisverkehr_4armig", dict(volume=1000, diameter=20), "ok", ""),
    ("Kreisverkehr_4armig", dict(volume=1000, diameter=41), "out_of_range", "diameter 41 outside 13 to 40"),
    ("Kreisverkehr_3armig", dict(volume=1000, diameter=12, divisor=0), "out_of_range",
     "diameter 12 outside 13 to 40; volumeDivisor <= 0"),
    # The entry capacity of the 4-arm roundabout is used up from volume 5008.7 on (D 13 to 22).
    ("Kreisverkehr_4armig", dict(volume=5200, diameter=20), "out_of_range", "entry capacity <= 0 at volume 5200"),
    ("Kreisverkehr_4armig", dict(volume=1000, diameter=20, T=0), "nan", "T 0"),
    ("Kreisverkehr_4armig", dict(volume=1000, diameter=20, J=float("nan")), "nan", "J is nan"),
    ("Kreisverkehr_4armig", dict(volume=-3000, diameter=20), "below_base_time", "volume -3000 is negative"),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1000, capacity=1800, Q=0), "infinite", "Q 0"),
    ("Akcelik_ZWert3_UserVDF", dict(volume=0, capacity=1000, Q=0), "nan", "Q 0"),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1000, capacity=0, Q=1800), "out_of_range", "capacity <= 0"),
    ("Akcelik_ZWert3_UserVDF", dict(volume=500, capacity=1000, Q=-1000), "below_base_time", "Q -1000 is negative"),
    ("RvL_3armig", dict(volume=600, divisor=-1), "out_of_range", "volumeDivisor <= 0"),
]


@pytest.mark.parametrize("project, arguments, label, why", REASONS, ids=[r[3] or r[2] for r in REASONS])
def test_reasons(load, project, arguments, label, why):
    p = load(project)
    r = p.calc(**arguments)
    assert p.status(r, **arguments) == label
    assert p.reason(r, **arguments) == why


def test_reason_above_out_of_range_and_arrays(load):
    p = load("Kreisverkehr_4armig")
    r = p.calc(volume=5008.69565, diameter=20)
    assert p.reason(r, volume=5008.69565, diameter=20) == \
        f"{r!r} above OutOfRangeImpedance at volume 5008.69565"
    volumes, diameters = np.array([1000.0, 5200.0, 1000.0]), np.array([20, 20, 41])
    results = p.calc_many(volume=volumes, diameter=diameters)
    assert p.reasons(results, volume=volumes, diameter=diameters) == \
        ["", "entry capacity <= 0 at volume 5200", "diameter 41 outside 13 to 40"]
