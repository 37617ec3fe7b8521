#!/usr/bin/env python3
"""Runs vdfhost fit --json on every case of cases.txt and compares what it prints, byte for
byte, LF line ends included, with data/expected.json, the same file on every target; its exit
status is 1 where the JSON's status says the fit is unsound, else 0.

    run_cases.py VDFHOST PLUGIN_DIR SUFFIX EXTENSION [EMULATOR...]   check
    run_cases.py --write VDFHOST PLUGIN_DIR SUFFIX EXTENSION          rewrite expected.json
"""
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
EXPECTED = HERE / "data" / "expected.json"


def cases():
    for line in (HERE / "cases.txt").read_text().splitlines():
        line = line.split("#")[0].split()
        if line:
            yield line[0], line[1], line[2:]


def run(vdfhost, plugins, suffix, ext, emulator, project, table, options):
    plugin = pathlib.Path(plugins) / f"TalvoVDF_{project}{suffix}.{ext}"
    command = emulator + [vdfhost, "fit", str(plugin), str(HERE / "data" / table), *options, "--json"]
    p = subprocess.run(command, capture_output=True, env={"WINEDEBUG": "-all", **__import__("os").environ})
    # Exit 1 where the fit is unsound (a parameter not determined, no convergence), else 0.
    status = __import__("json").loads(p.stdout.decode()).get("status") if p.returncode in (0, 1) else None
    if p.returncode != (1 if status in ("not_determined", "failed") else 0):
        sys.exit(f"run_cases: {' '.join(command)}: exit {p.returncode} (status {status}): {p.stderr.decode()}")
    return p.stdout.decode()


def main():
    write = sys.argv[1:2] == ["--write"]
    args = sys.argv[2:] if write else sys.argv[1:]
    vdfhost, plugins, suffix, ext, emulator = args[0], args[1], args[2], args[3], args[4:]
    got = "".join(run(vdfhost, plugins, suffix, ext, emulator, *c) for c in cases())
    if write:
        EXPECTED.write_text(got)
        return 0
    want = EXPECTED.read_text()
    # Each line ends in LF alone, on Windows too: splitlines() below would hide a CR.
    wrong = sum(1 for line in got.split("\n") if line.endswith("\r"))
    if wrong:
        print(f"{wrong} lines end in CR LF, not LF")
    for i, (w, g) in enumerate(zip(want.splitlines(), got.splitlines())):
        if w != g:
            wrong += 1
            print(f"case {i + 1}:\n  wanted {w}\n  got    {g}")
    if len(want.splitlines()) != len(got.splitlines()):
        wrong += 1
        print(f"{len(got.splitlines())} lines printed, {len(want.splitlines())} expected")
    print(f"run_cases: {len(got.splitlines())} fits, {wrong} different")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
