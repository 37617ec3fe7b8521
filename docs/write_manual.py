#!/usr/bin/env python3
"""Writes the vdfhost manual from its template, with the real output of every command in it.

    write_manual.py --dist DIST TEMPLATE OUTPUT

DIST is what scripts/dist.sh gathers (the plug-ins, vdfhost/<target>/vdfhost); the commands run
in a copy of it, so that files they write (kv3.golden) stay out of it. In the template, inside a
``` block:

    @run COMMAND        becomes "$ COMMAND" and the command's standard output and error
    @run[N] COMMAND     the same, for a command whose exit status is N (default 0)

COMMAND is split like a shell word list; "vdfhost" is the Linux x86-64 build, a path such as
vdfhost/linux-x86/vdfhost is taken in DIST. A command that exits otherwise, or cannot start,
stops the run with status 1, naming the template line. "@curves" becomes one picture line per
SVG in the folder curves/ beside OUTPUT; lines starting "@#" are dropped. A line "@linux TEXT"
is TEXT here, one "@windows TEXT" is dropped: that is the Windows archive's manual
(docs/release/ship_docs.py).
"""
import argparse
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

RUN = re.compile(r"^@run(?:\[(\d+)\])? (.+)$")


def run(command, status, work, dist, where):
    argv = shlex.split(command)
    if argv[0] == "vdfhost":
        argv[0] = str(dist / "vdfhost" / "linux-x64" / "vdfhost")
    elif "/" in argv[0]:
        argv[0] = str(work / argv[0])
    try:
        done = subprocess.run(argv, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              env=dict(os.environ, LC_ALL="C"))
    except OSError as e:
        sys.exit("%s: %s: %s" % (where, command, e))
    if done.returncode != status:
        sys.exit("%s: %s exited with %d, not %d:\n%s" % (
            where, command, done.returncode, status, done.stdout.decode(errors="replace")))
    return ["$ " + command] + done.stdout.decode().splitlines()


def curves(folder):
    return ["![%s](curves/%s)" % (svg.stem, svg.name) for svg in sorted(folder.glob("*.svg"))]


def fill(template, work, dist, output):
    out, fenced = [], False
    for number, line in enumerate(template.read_text().splitlines(), 1):
        where = "%s:%d" % (template, number)
        marker, _, text = line.partition(" ")
        if marker == "@windows":
            continue
        if marker == "@linux":
            line = text
        m = RUN.match(line)
        if line.startswith("@#"):
            continue
        if line.startswith("```"):
            fenced = not fenced
            out.append(line)
        elif m and fenced:
            out += run(m.group(2), int(m.group(1) or 0), work, dist, where)
        elif line == "@curves" and not fenced:
            found = curves(output.parent / "curves")
            if not found:
                sys.exit("%s: no pictures in %s" % (where, output.parent / "curves"))
            out += found
        elif line.startswith("@"):
            sys.exit("%s: not a marker here: %s" % (where, line))
        else:
            out.append(line)
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description="Writes the vdfhost manual from its template.")
    ap.add_argument("--dist", required=True, type=pathlib.Path)
    ap.add_argument("template", type=pathlib.Path)
    ap.add_argument("output", type=pathlib.Path)
    a = ap.parse_args()
    dist = a.dist.resolve()
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp) / "dist"
        shutil.copytree(dist, work)
        text = fill(a.template, work, dist, a.output)
    partial = a.output.with_name(a.output.name + ".partial")
    partial.write_text(text)
    partial.replace(a.output)


if __name__ == "__main__":
    main()
