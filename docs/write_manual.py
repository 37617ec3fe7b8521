#!/usr/bin/env python3
"""Writes the vdfhost manual from its template, with the real output of every command in it.

    write_manual.py --dist DIST TEMPLATE OUTPUT

DIST is what scripts/dist.sh gathers (the plug-ins, vdfhost/<target>/vdfhost); the commands run
in a copy of it, so that files they write (kv3.golden) stay out of it. The template's examples
are docs/md_examples.py's: "$ COMMAND" in a ``` block, its output filled in; the fence says
"exit=N" for a command whose exit status is N (default 0) and "shown" for an example that
stands as written; the manual's fences drop those words.

COMMAND runs as typed, by sh in the copy of DIST, "vdfhost" being the Linux x86-64 build (on the
PATH) and a path such as vdfhost/linux-x86/vdfhost the copy's. A command that exits otherwise,
or should succeed and shows an error (md_examples.refusal), stops the run with status 1, naming
the template line. "@curves" becomes one picture line per SVG in the folder curves/ beside
OUTPUT; lines starting "@#" are dropped. A line "@linux TEXT"
is TEXT here, one "@windows TEXT" is dropped (md_examples.for_platform): that is the Windows
archive's manual (docs/release/ship_docs.py).
"""
import argparse
import os
import pathlib
import shutil
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import md_examples  # noqa: E402

TEMPLATE_WORDS = ("shown", "exit=")


def run(example, work, dist, where):
    """What the example prints, run by sh in the copy of DIST with "vdfhost" on the PATH."""
    path = os.pathsep.join([str(dist / "vdfhost" / "linux-x64"), os.environ.get("PATH", "")])
    status, text = md_examples.run_typed(example, work, dict(os.environ, LC_ALL="C", PATH=path))
    wrong = md_examples.refusal(example, status, text)
    if wrong:
        sys.exit("%s: %s\n  %s; it printed:\n%s"
                 % (where, md_examples.command_text(example), wrong, text))
    return text.splitlines()


def curves(folder):
    return ["![%s](curves/%s)" % (svg.stem, svg.name) for svg in sorted(folder.glob("*.svg"))]


def finish(lines, template, output):
    """The filled template's lines without its comments, its pictures in place, its fences bare
    of the template's words."""
    out, fenced = [], False
    for line in lines:
        if line.startswith("@#"):
            continue
        if line.startswith("```"):
            fenced = not fenced
            out.append("```" + " ".join(w for w in line[3:].split()
                                        if not w.startswith(TEMPLATE_WORDS)))
        elif line == "@curves" and not fenced:
            found = curves(output.parent / "curves")
            if not found:
                sys.exit("%s: no pictures in %s" % (template, output.parent / "curves"))
            out += found
        elif line.startswith("@"):
            sys.exit("%s: not a marker here: %s" % (template, line))
        else:
            out.append(line)
    return out


def fill(template, work, dist, output):
    """The Linux manual: the template's Linux lines, their examples run first, so that each
    names its template line."""
    lines, numbers = md_examples.for_platform(template.read_text().splitlines(), "linux")
    lines = md_examples.fill(lines, template,
                             lambda e: run(e, work, dist, "%s:%d" % (template, numbers[e.start])))
    return "\n".join(finish(lines, template, output)) + "\n"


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
