"""Mistakes a caller makes get a Python exception that names the problem: never a silent wrong
number, never a crash."""
import shutil

import numpy as np
import pytest

# (plug-in, arguments, exception, words the message must hold)
CALLS = [
    ("Kreisverkehr_4armig", dict(volume=1200, diamter=20), TypeError, ["'diamter'", "did you mean 'diameter'"]),
    ("Kreisverkehr_4armig", dict(volume=1200, capacity=1500), TypeError, ["does not read capacity", "diameter (integerValue)"]),
    # The host library's did-you-mean policy (suggest.h): the one keyword that begins alike.
    ("Akcelik_ZWert3_UserVDF", dict(volume=1000, Q=1000, cap=1800), TypeError, ["'cap'", "did you mean 'capacity'?"]),
    ("RvL_3armig", dict(volume=1200, baseTime=10), TypeError, ["RvL_3armig does not read baseTime"]),
    ("Kreisverkehr_4armig", dict(volume=1200, diameter=20, integerValue=20), TypeError, ["'diameter' and 'integerValue'"]),
    ("Akcelik_ZWert3_UserVDF", dict(capacity=1500), TypeError, ["needs volume"]),
    # A junction's own attributes take no default: Q 1000 would give 18.12 s for 14.70 s.
    ("Kreisverkehr_4armig", dict(volume=1200), TypeError, ["needs diameter (integerValue)", "KV_4armig"]),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1000, capacity=1800), TypeError, ["needs Q (integerValue)", "no default"]),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1000, Q=1800, T=0.5), TypeError, ["needs capacity"]),
    ("Kreisverkehr_4armig", dict(volume="1200"), TypeError, ["volume must"]),
    ("Kreisverkehr_4armig", dict(volume=1200, diameter=True), TypeError, ["diameter must", "whole number", "bool"]),
    ("Kreisverkehr_4armig", dict(volume=1200j), TypeError, ["volume", "complex"]),
    ("Kreisverkehr_4armig", dict(volume=None), TypeError, ["volume must"]),
    ("Kreisverkehr_4armig", dict(volume=1200, diameter=20.5), ValueError, ["diameter must", "whole number", "20.5"]),
    ("Kreisverkehr_4armig", dict(volume=1200, diameter=float("nan")), ValueError, ["diameter must", "whole number", "nan"]),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1200, Q=2**31), ValueError, ["Q 2147483648 is outside", "32-bit"]),
    ("Akcelik_ZWert3_UserVDF", dict(volume=1200, Q=-2**31 - 1), ValueError, ["Q -2147483649 is outside"]),
]


@pytest.mark.parametrize("project, arguments, error, words", CALLS,
                         ids=[f"{c[0]}-{sorted(c[1])}" for c in CALLS])
def test_calc_mistakes(load, project, arguments, error, words):
    for method in ("calc", "calc_many"):
        with pytest.raises(error) as caught:
            getattr(load(project), method)(**arguments)
        for w in words:
            assert w in str(caught.value), f"{method}: {caught.value}"


def test_no_guess_where_two_keywords_begin_alike(load):
    """'dvsr' is three edits from divisor, and diameter begins with d too: the library's policy
    names no keyword."""
    with pytest.raises(TypeError) as caught:
        load("Kreisverkehr_4armig").calc(volume=1200, diameter=20, dvsr=1)
    assert "'dvsr'" in str(caught.value) and "did you mean" not in str(caught.value)


# calc_many only: arrays that are no numbers, would change a number, or do not fit together.
ARRAYS = [
    (dict(volume=np.array(["1200", "900"])), TypeError, ["volume must hold numbers", "<U4"]),
    (dict(volume=np.array([True, False])), TypeError, ["volume", "bool"]),
    (dict(volume=np.array([1 + 2j])), TypeError, ["volume", "complex"]),
    (dict(volume=np.array([1.0, None], dtype=object)), TypeError, ["volume", "object"]),
    (dict(volume=np.array([1.0], dtype=np.longdouble)), TypeError, ["volume", "float128"]),
    (dict(volume=[[1.0, 2.0], [3.0]]), ValueError, ["volume is not an array of numbers"]),
    (dict(volume=[1000.0, 1200.0], diameter=np.array([20.0, 20.5])), ValueError, ["diameter[1] is 20.5", "diameter must hold whole numbers"]),
    (dict(volume=[1000.0], diameter=np.array([20, 2**31])), ValueError, ["diameter[1] is 2147483648", "diameter 2147483648 is outside"]),
    # The element that failed, by its index, among many and in two dimensions.
    (dict(volume=np.full(1000, 1000.0), diameter=np.where(np.arange(1000) == 417, np.nan, 20.0)), ValueError, ["diameter[417] is nan: "]),
    (dict(volume=1000.0, diameter=np.array([[20, 21, 22], [23, 24, -2**31 - 5]])), ValueError, ["diameter[1, 2] is -2147483653: "]),
    (dict(volume=np.zeros(3), diameter=np.zeros(4, int)), ValueError, ["do not broadcast", "volume (3,)", "diameter (4,)"]),
    (dict(volume=np.zeros((2, 3)), T=np.zeros((3, 2))), ValueError, ["do not broadcast", "volume (2, 3)", "T (3, 2)"]),
]


@pytest.mark.parametrize("arguments, error, words", ARRAYS, ids=[w[2][0] for w in ARRAYS])
def test_calc_many_array_mistakes(load, arguments, error, words):
    with pytest.raises(error) as caught:
        load("Kreisverkehr_4armig").calc_many(**arguments)
    for w in words:
        assert w in str(caught.value), str(caught.value)


def elf_header(bits, file_type):
    """The first 64 bytes of an x86 ELF file of the given class (1: 32-bit, 2: 64-bit) and
    e_type (2 program, 3 shared object)."""
    h = bytearray(64)
    h[0:4], h[4], h[5], h[6] = b"\x7fELF", bits, 1, 1
    h[16:18] = file_type.to_bytes(2, "little")
    h[18:20] = (3 if bits == 1 else 62).to_bytes(2, "little")
    return bytes(h)


def pe_header(machine, dll):
    """A DOS stub pointing at a PE file header of the given machine, a DLL or a program."""
    h = bytearray(512)
    h[0:2], h[0x3C:0x40] = b"MZ", (0x80).to_bytes(4, "little")
    h[0x80:0x84], h[0x84:0x86] = b"PE\0\0", machine.to_bytes(2, "little")
    h[0x96:0x98] = (0x2002 if dll else 0x0002).to_bytes(2, "little")
    return bytes(h)


# (file name, how to make it in a folder, words of the message besides the file's name)
FILES = [
    ("missing.so", lambda path, build: None, ["cannot read", "No such file"]),
    ("notes.so", lambda path, build: path.write_text("not a library\n"), ["is not a library"]),
    ("folder.so", lambda path, build: path.mkdir(), ["is a directory, not a plug-in file"]),
    ("32bit.so", lambda path, build: path.write_bytes(elf_header(1, 3)),
     ["32-bit Linux shared library", "not the 64-bit Linux shared library"]),
    ("program", lambda path, build: path.write_bytes(elf_header(2, 2)), ["64-bit Linux program, not a plug-in"]),
    ("plugin.dll", lambda path, build: path.write_bytes(pe_header(0x8664, True)),
     ["64-bit Windows DLL", "not the 64-bit Linux shared library"]),
    ("plugin32.dll", lambda path, build: path.write_bytes(pe_header(0x14C, True)), ["32-bit Windows DLL"]),
    ("talvo_loopx64.so", lambda path, build: shutil.copy(build / "loop" / "talvo_loopx64.so", path),
     ["does not export Calc"]),
    ("cut.so", lambda path, build: path.write_bytes(
        (build / "TalvoVDF_RvL_3armigx64.so").read_bytes()[:2000]), ["truncated or damaged"]),
    ("foreign.so", lambda path, build: shutil.copy(build / "tests" / "loop" / "foreign_plugin.so", path),
     ["the plug-in 'Foreign'", "not in the plug-in list"]),
]


@pytest.mark.parametrize("name, make, words", FILES, ids=[f[0] for f in FILES])
def test_files_that_are_no_plugin(talvo_vdf, build, tmp_path, name, make, words):
    path = tmp_path / name
    make(path, build)
    with pytest.raises(talvo_vdf.LoadError) as caught:
        talvo_vdf.load(path)
    message = str(caught.value)
    assert f"'{path}'" in message or str(path) in message, message
    for w in words:
        assert w in message, message


def test_closed_plugin(talvo_vdf, plugin_file):
    with talvo_vdf.load(plugin_file("RvL_4armig")) as plugin:
        assert plugin.calc(volume=100.0) == float.fromhex("0x1.060c49ba5e354p+3")  # 8.189
    with pytest.raises(ValueError, match="closed"):
        plugin.calc(volume=100.0)
