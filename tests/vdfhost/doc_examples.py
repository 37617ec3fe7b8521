#!/usr/bin/env python3
"""Runs the vdfhost examples of a Markdown document and compares their output with the text.

An example is docs/md_examples.py's whose command is "$ vdfhost ARGS"; the other commands are
left as written. The commands run in a scratch directory where dist/ is the folder of the
plug-ins and docs/ the repository's docs/, as they do in a checkout after scripts/dist.sh.

    doc_examples.py DOC VDFHOST PLUGIN_DIR            exit 1, showing each example that differs
    doc_examples.py DOC VDFHOST PLUGIN_DIR --write    rewrite the outputs in DOC
"""
import pathlib
import shlex
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "docs"))
import md_examples  # noqa: E402


def run(example, vdfhost, cwd):
    """What a vdfhost example prints, as lines; None for another command."""
    if example.prompt != "$ " or not example.command[0].startswith("$ vdfhost "):
        return None
    args = shlex.split(md_examples.command_text(example))
    return md_examples.capture([vdfhost] + args[1:], cwd)[1].splitlines()


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--write"):
        sys.exit(__doc__)
    doc, vdfhost, plugins = pathlib.Path(argv[1]), str(pathlib.Path(argv[2]).resolve()), argv[3]
    lines = doc.read_text(encoding="utf-8").split("\n")
    wrong, count = [], 0
    with tempfile.TemporaryDirectory() as tmp:
        (pathlib.Path(tmp) / "dist").symlink_to(pathlib.Path(plugins).resolve())
        (pathlib.Path(tmp) / "docs").symlink_to(ROOT / "docs")

        def counted(e):
            nonlocal count
            got = run(e, vdfhost, tmp)
            count += got is not None
            return got

        new = md_examples.fill(lines, doc, counted, wrong)
    if len(argv) == 5:
        doc.write_text("\n".join(new), encoding="utf-8")
        return 0
    for w in wrong:
        print(w)
    print(f"doc_examples: {doc.name}: {count} examples, {len(wrong)} differ")
    return 1 if wrong or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
