"""What the package tells about a plug-in, the status labels, and where it finds the native
loop: installed, straight from a checkout with dist/, and without numpy."""
import math
import shutil
import subprocess
import sys

import numpy as np
import pytest

from conftest import ROOT

# (project, GetID, GetName, unit of the result, what integerValue is called)
IDENTITIES = [
    ("Kreisverkehr_4armig", "KV_4armig", "Kreisverkehr_4armig", "s", "diameter"),
    ("Kreisverkehr_3armig", "KV_3armig", "Kreisverkehr_3armig", "s", "diameter"),
    ("Akcelik_ZWert3_UserVDF", "Akcelik_ZWert3", "Akcelik_ZWert3", "s", "Q"),
    ("RvL_3armig", "RvL_3armig", "RvL_3armig", "", None),
    ("RvL_4armig", "RvL_4armig", "RvL_4armig", "", None),
]


@pytest.mark.parametrize("project, identifier, name, unit, integer", IDENTITIES,
                         ids=[i[0] for i in IDENTITIES])
def test_identity_and_facts(load, project, identifier, name, unit, integer):
    p = load(project)
    assert (p.id, p.name, p.project, p.unit) == (identifier, name, project, unit)
    assert (p.interface_version, p.is_thread_safe, p.depends_on_tsys) == (1, True, False)
    aliases = {a.argument: a.alias for a in p.arguments}
    assert aliases.get("integerValue") == integer
    assert "volume" in aliases and "volumeDivisor" in aliases
    assert all(a.meaning for a in p.arguments) and p.domain


def test_constants(talvo_vdf):
    assert talvo_vdf.OUT_OF_RANGE_IMPEDANCE.hex() == "0x1.74876e8000000p+36"  # 1.0e11
    assert talvo_vdf.INTERFACE_VERSION == 1


def test_defaults_are_the_documented_ones(load):
    """Akcelik with only the junction given (volume, capacity, Q 1000): T 0.25, J 0.5, t0 10,
    divisor 1."""
    # cases.txt: capacity 1000, volume 500, the rest as above gives 11.78582589 (exact bits
    # in exact.txt).
    assert load("Akcelik_ZWert3_UserVDF").calc(volume=500, capacity=1000, Q=1000).hex() == \
        "0x1.79257c57bdff1p+3"


NAN, INF, OUT = float("nan"), float("inf"), 1.0e11
# (result, baseTime or None, label)
STATUS_CASES = [
    (12.5, 10.0, "ok"), (10.0, 10.0, "ok"), (9.5, 10.0, "below_base_time"),
    (-3.0, None, "ok"), (-3.0, 0.0, "below_base_time"), (NAN, 10.0, "nan"), (-NAN, None, "nan"),
    (INF, 10.0, "infinite"), (-INF, 10.0, "infinite"), (OUT, 10.0, "out_of_range"),
    (math.nextafter(OUT, INF), 10.0, "above_out_of_range"), (5.7e18, 10.0, "above_out_of_range"),
    (math.nextafter(OUT, 0.0), 10.0, "ok"), (5.0, NAN, "ok"),
]


def test_status_labels(talvo_vdf):
    for result, base, label in STATUS_CASES:
        assert talvo_vdf.status(result, base_time=base) == label, (result, base)
    results = np.array([c[0] for c in STATUS_CASES])
    bases = np.array([np.nan if c[1] is None else c[1] for c in STATUS_CASES])
    # An absent baseTime compares like NaN: never below.
    assert list(talvo_vdf.status(results, base_time=bases)) == [c[2] for c in STATUS_CASES]


def test_status_labels_are_the_plugin_lists(talvo_vdf):
    """Every label the helper gives is one of the list's, and it gives all but bad_input (a row
    vdfhost table could not read)."""
    given = {c[2] for c in STATUS_CASES}
    assert given == {label for label, _ in talvo_vdf.STATUSES} - {"bad_input"}


def test_plugin_status_takes_base_time_as_calc_does(load):
    roundabout, rvl = load("Kreisverkehr_4armig"), load("RvL_3armig")
    assert roundabout.status(9.0) == "below_base_time"          # default t0 10
    assert roundabout.status(9.0, t0=5.0) == "ok"
    assert rvl.status(np.array([1.0, OUT])).tolist() == ["ok", "out_of_range"]  # no baseTime


def run_python(code, path_entry, cwd):
    """code in a fresh interpreter with path_entry first on sys.path and no PYTHONPATH."""
    env = {"PATH": "/usr/bin:/bin"}
    return subprocess.run([sys.executable, "-c", f"import sys; sys.path.insert(0, {str(path_entry)!r})\n{code}"],
                          cwd=cwd, env=env, capture_output=True, text=True)


def checkout(tmp_path, build, with_dist):
    """A copy of python/ (and dist/ with the native loop, as scripts/dist.sh leaves it)."""
    shutil.copytree(ROOT / "python", tmp_path / "python",
                    ignore=shutil.ignore_patterns("__pycache__"))
    if with_dist:
        (tmp_path / "dist").mkdir()
        shutil.copy(build / "loop" / "talvo_loopx64.so", tmp_path / "dist")
    return tmp_path / "python"


def test_from_a_checkout_it_finds_dist(tmp_path, build, plugin_file):
    code = f"import talvo_vdf; print(talvo_vdf.load({str(plugin_file('RvL_3armig'))!r}).calc(volume=1200).hex())"
    done = run_python(code, checkout(tmp_path, build, True), cwd="/")
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "0x1.4d6be505172b8p+4"  # exact.txt, RvL_3armig at volume 1200


def test_without_the_native_loop_one_clear_error(tmp_path, build, plugin_file):
    code = f"import talvo_vdf; talvo_vdf.load({str(plugin_file('RvL_3armig'))!r})"
    done = run_python(code, checkout(tmp_path, build, False), cwd="/")
    assert done.returncode == 1
    last = done.stderr.strip().splitlines()[-1]
    assert "ImportError" in last and "talvo_loopx64.so" in last and "scripts/dist.sh" in last, last


# A file in dist/ under the native loop's name that is not it: (what it is, its bytes from the
# build, words of the message).
WRONG_LOOPS = [
    ("text", lambda build: b"not a library\n", ["cannot use", "talvo_loopx64.so"]),
    ("a plug-in", lambda build: (build / "TalvoVDF_RvL_3armigx64.so").read_bytes(),
     ["cannot use", "talvo_loop_version"]),
]


@pytest.mark.parametrize("what, content, words", WRONG_LOOPS, ids=[w[0] for w in WRONG_LOOPS])
def test_a_wrong_native_loop_one_clear_error(tmp_path, build, plugin_file, what, content, words):
    path_entry = checkout(tmp_path, build, True)
    (tmp_path / "dist" / "talvo_loopx64.so").write_bytes(content(build))
    code = f"import talvo_vdf; talvo_vdf.load({str(plugin_file('RvL_3armig'))!r})"
    done = run_python(code, path_entry, cwd="/")
    last = done.stderr.strip().splitlines()[-1]
    assert done.returncode == 1 and last.startswith("ImportError: talvo_vdf:"), done.stderr
    for w in words:
        assert w in last, last


def test_without_numpy_calc_works_and_calc_many_says_why(site, plugin_file):
    code = ("sys.modules['numpy'] = None\nimport talvo_vdf\n"
            f"p = talvo_vdf.load({str(plugin_file('RvL_4armig'))!r})\n"
            "print(p.calc(volume=100.0).hex(), talvo_vdf.status(p.calc(volume=100.0)))\n"
            "p.calc_many(volume=[1.0])")
    done = run_python(code, site, cwd="/")
    assert done.stdout.split() == ["0x1.060c49ba5e354p+3", "ok"], done.stderr  # 8.189
    assert "ImportError: talvo_vdf: calc_many needs numpy" in done.stderr


def test_install_refuses_without_a_built_library(tmp_path):
    done = subprocess.run([sys.executable, str(ROOT / "python" / "install.py"), "--target",
                           str(tmp_path / "site"), "--library-dir", str(tmp_path)],
                          capture_output=True, text=True)
    assert done.returncode == 1 and "talvo_loopx64.so does not exist" in done.stderr
    assert not (tmp_path / "site").exists()
