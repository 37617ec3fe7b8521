"""The package as a user has it: installed by python/install.py into a fresh folder, with the
native loop library of the build under test, and imported from there. The plug-ins are that
build's files (--build, default build/linux-x64); anything missing fails the run.

With --installed, the package is the one this interpreter imports (a wheel installed into a
virtual environment) and the plug-ins are those it carries; --build still gives the files the
tests of mistakes copy."""
import importlib
import importlib.util
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROJECTS = ["Kreisverkehr_4armig", "Kreisverkehr_3armig", "Akcelik_ZWert3_UserVDF",
            "RvL_3armig", "RvL_4armig"]


def pytest_addoption(parser):
    parser.addoption("--build", default=str(ROOT / "build" / "linux-x64"),
                     help="the CMake build folder whose plug-ins and native loop are tested")
    parser.addoption("--installed", action="store_true",
                     help="test the installed package and the plug-ins it carries")


@pytest.fixture(scope="session")
def build(request):
    folder = pathlib.Path(request.config.getoption("--build")).resolve()
    library = folder / "loop" / "talvo_loopx64.so"
    assert library.is_file(), f"{library} is missing: build the linux-x64 preset first"
    return folder


@pytest.fixture(scope="session")
def installed(request):
    return request.config.getoption("--installed")


@pytest.fixture(scope="session")
def site(build, installed, tmp_path_factory):
    """The folder the package was installed into."""
    if installed:
        found = importlib.util.find_spec("talvo_vdf")
        assert found is not None, "--installed: this interpreter finds no talvo_vdf"
        site = pathlib.Path(found.origin).parent.parent
        assert site != ROOT / "python", f"--installed: talvo_vdf is the checkout's ({site})"
        return site
    target = tmp_path_factory.mktemp("site")
    subprocess.run([sys.executable, str(ROOT / "python" / "install.py"), "--target", str(target),
                    "--library-dir", str(build / "loop")], check=True, capture_output=True)
    return target


@pytest.fixture(scope="session")
def talvo_vdf(site):
    sys.path.insert(0, str(site))
    module = importlib.import_module("talvo_vdf")
    assert pathlib.Path(module.__file__).parent == site / "talvo_vdf", module.__file__
    return module


@pytest.fixture(scope="session")
def plugin_file(build, installed, site):
    folder = site / "talvo_vdf" / "plugins" if installed else build

    def file(project):
        path = folder / f"TalvoVDF_{project}x64.so"
        assert path.is_file(), f"{path} is missing"
        return path
    return file


@pytest.fixture(scope="session")
def load(talvo_vdf, plugin_file):
    loaded = {}

    def plugin(project):
        if project not in loaded:
            loaded[project] = talvo_vdf.load(plugin_file(project))
        return loaded[project]
    return plugin
