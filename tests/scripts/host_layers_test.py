#!/usr/bin/env python3
"""The host library's parts include only downward, and no two of its units include each other.

Each folder of host/ is a part whose CMakeLists.txt names the parts it links
(talvo_host_part(NAME SOURCES ... LINKS ...)); the C interface (capi) links them all. A quoted
include in a part must name a header of that part, of a part it links (directly or through
another), or of the frame and the plug-in list (common/, plugins/), whose own headers include
nothing of host/. A unit is a header with its source file (numbers.h and numbers.cpp); the units'
includes form no loop.

    tests/scripts/host_layers_test.py [TOP]     check the tree at TOP (default: this checkout)
    tests/scripts/host_layers_test.py --faults  the check fed each fault it exists to catch
"""
import pathlib
import re
import shutil
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
PART = re.compile(r"talvo_host_part\((\w+)(.*?)\)", re.S)
BASE = ("common", "plugins")


def parts_of(top):
    """{part: set of the parts it links}, capi linking every other."""
    links = {}
    for cmake in sorted((top / "host").glob("*/CMakeLists.txt")):
        m = PART.search(cmake.read_text())
        name = cmake.parent.name
        if m:
            after = m.group(2).split("LINKS", 1)
            links[name] = set(after[1].split()) - {"EIGEN", "base"} if len(after) > 1 else set()
        else:
            links[name] = None  # linked to the whole library
    everything = {p for p, l in links.items() if l is not None}
    return {p: (everything if l is None else l) for p, l in links.items()}


def below(part, links):
    seen, todo = set(), [part]
    while todo:
        for q in links.get(todo.pop(), ()):
            if q not in seen:
                seen.add(q)
                todo.append(q)
    return seen


def files_of(top):
    """{path: folder} for host's parts and the base folders."""
    found = {}
    for f in (top / "host").glob("*/*"):
        if f.suffix in (".h", ".cpp"):
            found[f] = f.parent.name
    for b in BASE:
        for f in (top / b).glob("*.h"):
            found[f] = b
    return found


def problems(top):
    top = pathlib.Path(top)
    links = parts_of(top)
    files = files_of(top)
    where = {}  # header name -> folder
    for f, folder in files.items():
        if f.suffix == ".h":
            where.setdefault(f.name, folder)
    out = []
    units = {}  # (folder, stem) -> set of (folder, stem) it includes
    for f, folder in sorted(files.items()):
        unit = (folder, f.stem)
        units.setdefault(unit, set())
        seen = {folder} | (below(folder, links) if folder in links else set()) | set(BASE)
        for name in INCLUDE.findall(f.read_text(errors="replace")):
            other = where.get(pathlib.PurePath(name).name)
            if other is None:
                continue  # a header of another library (Eigen, CLI11) or the system
            rel = f.relative_to(top)
            if folder in BASE and other not in BASE:
                out.append(f"{rel} includes '{name}' of host/{other}: the frame and the list include nothing of host/")
            elif other not in seen:
                out.append(f"{rel} includes '{name}' of {other}/, which {folder}/ does not link")
            target = (other, pathlib.PurePath(name).stem)
            if target != unit:
                units[unit].add(target)
    out += loops(units)
    return out


def loops(units):
    """One line for each loop among the units' includes."""
    out, state = [], {}

    def visit(u, path):
        state[u] = 1
        for v in sorted(units.get(u, ())):
            if state.get(v) == 1:
                cycle = path[path.index(v):] + [v]
                out.append("an include loop: " + " -> ".join(f"{a}/{b}" for a, b in cycle))
            elif v not in state:
                visit(v, path + [v])
        state[u] = 2

    for u in sorted(units):
        if u not in state:
            visit(u, [u])
    return out


def faults(top):
    """The check on copies of the tree, each with one fault; True when every one is caught."""
    cases = [
        ("an upward include", "host/text/numbers.h", '#include "fit.h"\n'),
        ("a loop inside a part", "host/text/csv.h", '#include "notation.h"\n'),
        ("the list including host", "plugins/calc_inputs.h", '#include "plugin.h"\n'),
    ]
    ok = True
    for what, path, line in cases:
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp)
            for d in ("host",) + BASE:
                shutil.copytree(top / d, copy / d)
            text = (copy / path).read_text()
            (copy / path).write_text(line + text)
            found = problems(copy)
            print(f"{what} ({path}): {'caught: ' + found[0] if found else 'NOT CAUGHT'}")
            ok = ok and bool(found)
    return ok


def main(argv):
    top = pathlib.Path(__file__).resolve().parents[2]
    if argv[1:2] == ["--faults"]:
        return 0 if faults(top) else 1
    if argv[1:]:
        top = pathlib.Path(argv[1])
    found = problems(top)
    for line in found:
        print(line)
    parts = parts_of(top)
    if not parts:
        print("no parts found under host/")
        return 1
    if not found:
        print(f"host/: {len(parts)} parts, every include downward, no loop")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
