#!/usr/bin/env python3
"""Checks a released wheel of talvo_vdf as pip and the package will read it:

    check_wheel.py WHEEL...

- the name is talvo_vdf-VERSION-py3-none-TAG.whl, TAG one of the four targets';
- WHEEL says Wheel-Version 1.0, Root-Is-Purelib false and the tag; METADATA the name and version;
- RECORD lists every other entry once with its SHA-256 and size, and nothing else;
- the package holds its modules, the native loop library under the name talvo_vdf/_files.py
  gives it on that target and, in plugins/, the file of every plug-in of plugins/plugins.json
  under that target's name and nothing else; each library is of the tag's machine and kind;
- every entry has the same time stamp and mode 0644.
Prints one line per fault and exits 1, or "WHEEL: ok".
"""
import base64
import hashlib
import pathlib
import re
import struct
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "plugins"))
sys.path.insert(0, str(ROOT / "scripts"))
import plugin_model  # noqa: E402
import targets  # noqa: E402
# The machine of a library by platform and bits, as (ELF class, e_machine) or PE machine.
MACHINES = {("linux", "64"): (2, 0x3E), ("linux", "32"): (1, 0x03),
            ("windows", "64"): 0x8664, ("windows", "32"): 0x14C}
# tag: (the suffix of the library names, the machine), for each wheel of scripts/targets.tsv
TARGETS = {tag: (r["suffix"] + "." + r["extension"], MACHINES[r["platform"], r["bits"]])
           for tag, r in targets.by_wheel().items()}
MODULES = ["__init__.py", "_files.py", "_fit.py", "_native.py", "_version.py", "plugin_list.py"]


def machine(data):
    """(ELF class, e_machine) of an ELF shared object, the machine of a PE DLL, else None."""
    if data[:4] == b"\x7fELF" and len(data) > 20 and struct.unpack_from("<H", data, 16)[0] == 3:
        return (data[4], struct.unpack_from("<H", data, 18)[0])
    if data[:2] == b"MZ" and len(data) > 64:
        pe = struct.unpack_from("<I", data, 60)[0]
        if data[pe:pe + 4] == b"PE\0\0":
            characteristics = struct.unpack_from("<H", data, pe + 22)[0]
            return struct.unpack_from("<H", data, pe + 4)[0] if characteristics & 0x2000 else None
    return None


def check(path):
    faults = []
    m = re.fullmatch(r"talvo_vdf-([0-9.]+)-py3-none-(\w+)\.whl", path.name)
    if not m or m.group(2) not in TARGETS:
        return [f"{path.name}: not talvo_vdf-VERSION-py3-none-TAG.whl with a target's tag"]
    version, tag = m.groups()
    suffix, want_machine = TARGETS[tag]
    info = f"talvo_vdf-{version}.dist-info"
    with zipfile.ZipFile(path) as z:
        entries = {i.filename: z.read(i) for i in z.infolist()}
        stamps = {i.date_time for i in z.infolist()}
        modes = {i.filename: i.external_attr >> 16 for i in z.infolist()}
    text = lambda name: entries.get(name, b"").decode()
    wheel = text(f"{info}/WHEEL").splitlines()
    for line in ("Wheel-Version: 1.0", "Root-Is-Purelib: false", f"Tag: py3-none-{tag}"):
        if line not in wheel:
            faults.append(f"{info}/WHEEL has no line {line!r}")
    meta = text(f"{info}/METADATA").splitlines()
    for line in ("Name: talvo_vdf", f"Version: {version}"):
        if line not in meta:
            faults.append(f"{info}/METADATA has no line {line!r}")
    recorded = {}
    for line in text(f"{info}/RECORD").splitlines():
        name, digest, size = line.rsplit(",", 2)
        recorded[name] = (digest, size)
    for name, data in entries.items():
        if name == f"{info}/RECORD":
            continue
        want = ("sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode(),
                str(len(data)))
        if recorded.get(name) != want:
            faults.append(f"RECORD: {name} is {want}, recorded {recorded.get(name)}")
    for name in set(recorded) - set(entries):
        faults.append(f"RECORD names {name}, which the wheel does not hold")
    plugins = plugin_model.load().plugins
    libraries = [f"talvo_vdf/talvo_loop{suffix}"] + [f"talvo_vdf/plugins/{p['output']}{suffix}" for p in plugins]
    want_names = set(libraries) | {f"talvo_vdf/{m}" for m in MODULES} | \
        {f"{info}/{n}" for n in ("METADATA", "WHEEL", "RECORD")}
    for name in sorted(want_names - set(entries)):
        faults.append(f"{name} is missing")
    for name in sorted(set(entries) - want_names):
        faults.append(f"{name} should not be in the wheel")
    for name in libraries:
        if name in entries and machine(entries[name]) != want_machine:
            faults.append(f"{name} is a {machine(entries[name])}, not a {want_machine} library")
    if len(stamps) != 1:
        faults.append(f"the entries carry {len(stamps)} time stamps, not one")
    for name, mode in sorted(modes.items()):
        if mode != 0o100644:
            faults.append(f"{name} has mode {mode:o}, not 100644")
    return [f"{path.name}: {f}" for f in faults]


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    faults = []
    for arg in argv[1:]:
        found = check(pathlib.Path(arg))
        faults += found
        if not found:
            print(f"{pathlib.Path(arg).name}: ok")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
