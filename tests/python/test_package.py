"""What the package tells about a plug-in, the status labels, and where it finds the native
loop: installed, straight from a checkout with dist/, and without numpy."""
import math
import pathlib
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
sys.path.insert(0, str(ROOT / "plugins"))
import plugin_model  # noqa: E402


def status_cases():
    """tests/data/status_cases.tsv, the cases the C interface's test reads too: (plug-in id or
    None, result, baseTime, label), a baseTime of nan meaning none given."""
    lines = [l for l in (ROOT / "tests" / "data" / "status_cases.tsv").read_text().splitlines()
             if l and not l.startswith("#")]
    assert lines[0].split("\t") == ["plugin", "result", "baseTime", "label"]
    cases = []
    for line in lines[1:]:
        plugin, result, base, label = line.split("\t")
        cases.append((None if plugin == "-" else plugin, float.fromhex(result), float.fromhex(base), label))
    assert len(cases) >= 10
    return cases


def test_status_labels(talvo_vdf, load):
    """Each case through the plug-in's status (baseTime by the plug-in's own keyword, where it
    reads one) or, for none or a GetID the list lacks, the package's status, which reads all;
    then all those at once as arrays."""
    projects = {p["id"]: p["project"] for p in plugin_model.load().plugins}
    alone = []
    for plugin, result, base, label in status_cases():
        if plugin in projects:
            p = load(projects[plugin])
            given = {a.alias: base for a in p.arguments if a.argument == "baseTime"}
            assert p.status(result, **given) == label, (plugin, result, base)
        else:
            assert talvo_vdf.status(result, base_time=base) == label, (result, base)
            alone.append((result, base, label))
    results = np.array([c[0] for c in alone])
    bases = np.array([c[1] for c in alone])
    assert list(talvo_vdf.status(results, base_time=bases)) == [c[2] for c in alone]


def test_status_labels_are_the_plugin_lists(talvo_vdf):
    """The labels the native library gives, and the package's STATUSES, are plugins.json's in
    its order; the cases give every one of them but bad_input (a row vdfhost table could not
    read)."""
    listed = [s["label"] for s in plugin_model.load().statuses]
    lib, _ = talvo_vdf._native.library()
    native = [lib.talvo_host_status_label(i).decode() for i in range(lib.talvo_host_status_count())]
    assert native == listed
    assert [label for label, _ in talvo_vdf.STATUSES] == listed
    assert {c[3] for c in status_cases()} == set(listed) - {"bad_input"}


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


# The fix the message names is the platform's own (os.name as Windows has it, set after import).
@pytest.mark.parametrize("os_name, fix", [("posix", "(Debian: python3-numpy)"),
                                          ("nt", "(pip install numpy)")])
def test_without_numpy_calc_works_and_calc_many_says_why(site, plugin_file, os_name, fix):
    code = ("sys.modules['numpy'] = None\nimport talvo_vdf\n"
            f"p = talvo_vdf.load({str(plugin_file('RvL_4armig'))!r})\n"
            "print(p.calc(volume=100.0).hex(), talvo_vdf.status(p.calc(volume=100.0)))\n"
            f"import os; os.name = {os_name!r}\n"
            "p.calc_many(volume=[1.0])")
    done = run_python(code, site, cwd="/")
    assert done.stdout.split() == ["0x1.060c49ba5e354p+3", "ok"], done.stderr  # 8.189
    assert f"ImportError: talvo_vdf: calc_many needs numpy {fix}; calc works without it" in done.stderr


def test_install_refuses_without_a_built_library(tmp_path):
    done = subprocess.run([sys.executable, str(ROOT / "python" / "install.py"), "--target",
                           str(tmp_path / "site"), "--library-dir", str(tmp_path)],
                          capture_output=True, text=True)
    assert done.returncode == 1 and "talvo_loopx64.so does not exist" in done.stderr
    assert not (tmp_path / "site").exists()


# A plug-in of the list named by its GetID, GetName or project, in any case.
IDENTIFIERS = ["KV_4armig", "Kreisverkehr_4armig", "kv_4ARMIG"]


@pytest.mark.parametrize("identifier", IDENTIFIERS)
def test_load_by_identifier(talvo_vdf, installed, site, identifier):
    """A wheel carries the plug-ins; python/install.py does not, and says where it looked."""
    if not installed:
        with pytest.raises(talvo_vdf.LoadError, match="is the plug-in KV_4armig, but its file is at none of .*give its path"):
            talvo_vdf.load(identifier)
        return
    p = talvo_vdf.load(identifier)
    assert p.id == "KV_4armig"
    assert pathlib.Path(p.path) == site / "talvo_vdf" / "plugins" / "TalvoVDF_Kreisverkehr_4armigx64.so"
    assert p.calc(volume=1000, diameter=20) == 10.804359590076912


def test_load_by_identifier_from_a_checkout_finds_dist(tmp_path, build, plugin_file):
    path_entry = checkout(tmp_path, build, True)
    shutil.copy(plugin_file("RvL_3armig"), tmp_path / "dist")
    done = run_python("import talvo_vdf; p = talvo_vdf.load('RvL_3armig'); print(p.path, p.calc(volume=600.0).hex())",
                      path_entry, cwd="/")
    # exact.txt: RvL_3armig at volume 600, the lower piece (cases.txt:140)
    assert done.stdout.split() == [str(tmp_path / "dist" / "TalvoVDF_RvL_3armigx64.so"),
                                   "0x1.418d9e72af485p+3"], done.stderr


# (what is given, words of the LoadError)
NOT_IDENTIFIERS = [
    ("KV_4armg", "did you mean 'KV_4armig'"),
    ("Nothing", "neither a plug-in of the list (KV_4armig, KV_3armig, Akcelik_ZWert3, RvL_3armig, RvL_4armig) nor a file name"),
    ("missing.so", "cannot read"),
]


@pytest.mark.parametrize("given, words", NOT_IDENTIFIERS, ids=[g for g, _ in NOT_IDENTIFIERS])
def test_load_of_no_identifier_names_the_list(talvo_vdf, tmp_path, monkeypatch, given, words):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(talvo_vdf.LoadError) as e:
        talvo_vdf.load(given)
    assert words in str(e.value)


def test_pip_builds_the_wheel_from_dist(tmp_path, build, plugin_file):
    """pip install ./python in a checkout after scripts/dist.sh: the wheel of this target, as
    the release's wheels are checked."""
    checkout(tmp_path, build, True)
    for listed in ("plugins/plugins.json", "plugins/plugin_model.py", "common/talvo_vdf.h",
                   "scripts/targets.tsv", "scripts/targets.py", "scripts/archive.py"):
        (tmp_path / listed).parent.mkdir(exist_ok=True)
        shutil.copy(ROOT / listed, tmp_path / listed)
    for project in [i[0] for i in IDENTITIES]:
        shutil.copy(plugin_file(project), tmp_path / "dist")
    env = {"PATH": "/usr/bin:/bin", "PIP_CONFIG_FILE": "/dev/null", "HOME": str(tmp_path)}
    done = subprocess.run([sys.executable, "-m", "pip", "wheel", "--no-index", "--no-deps", "-w",
                           str(tmp_path / "out"), str(tmp_path / "python")],
                          env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    wheels = list((tmp_path / "out").glob("*.whl"))
    assert [w.name for w in wheels] == [f"talvo_vdf-{read_version()}-py3-none-linux_x86_64.whl"]
    checked = subprocess.run([sys.executable, str(ROOT / "tests" / "release" / "check_wheel.py"),
                              str(wheels[0])], capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout


def read_version():
    text = (ROOT / "python" / "talvo_vdf" / "_version.py").read_text()
    return text.split('"')[1]
