#!/usr/bin/env python3
"""Runs the vdfhost examples of a Markdown document and compares their output with the text.

An example is a fenced block whose first line is "$ vdfhost ARGS" (continued by a trailing
backslash); the rest of the block is what it prints, standard output first, then standard
error. The commands run in a scratch directory where dist/ is the folder of the plug-ins and
docs/ the repository's docs/, as they do in a checkout after scripts/dist.sh.

    doc_examples.py DOC VDFHOST PLUGIN_DIR            exit 1, showing each example that differs
    doc_examples.py DOC VDFHOST PLUGIN_DIR --write    rewrite the outputs in DOC
"""
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
BLOCK = re.compile(r"^```\n(\$ vdfhost (?:[^\n]*\\\n)*[^\n]*\n)(.*?)^```$", re.M | re.S)


def run(command, vdfhost, cwd):
    args = shlex.split(command[2:].replace("\\\n", " "))
    p = subprocess.run([vdfhost] + args[1:], cwd=cwd, capture_output=True, text=True)
    return (p.stdout + p.stderr).replace("\r\n", "\n")


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--write"):
        sys.exit(__doc__)
    doc, vdfhost, plugins = pathlib.Path(argv[1]), str(pathlib.Path(argv[2]).resolve()), argv[3]
    text = doc.read_text(encoding="utf-8")
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        (pathlib.Path(tmp) / "dist").symlink_to(pathlib.Path(plugins).resolve())
        (pathlib.Path(tmp) / "docs").symlink_to(ROOT / "docs")

        def replace(m):
            got = run(m.group(1), vdfhost, tmp)
            if got != m.group(2):
                wrong.append(f"{m.group(1)}--- the document:\n{m.group(2)}--- vdfhost:\n{got}")
            return "```\n" + m.group(1) + got + "```"

        new = BLOCK.sub(replace, text)
        count = len(BLOCK.findall(text))
    if len(argv) == 5:
        doc.write_text(new, encoding="utf-8")
        return 0
    for w in wrong:
        print(w)
    print(f"doc_examples: {doc.name}: {count} examples, {len(wrong)} differ")
    return 1 if wrong or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
