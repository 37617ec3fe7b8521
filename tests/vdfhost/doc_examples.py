#!/usr/bin/env python3
"""Runs the vdfhost examples of a Markdown document and compares their output with the text.

An example is docs/md_examples.py's whose command is "$ vdfhost ARGS"; the other commands are
left as written. The commands run as typed, by sh, in a scratch directory where dist/ is the
folder of the plug-ins, docs/ the repository's docs/ and vdfhost the program on the PATH, as
they do in a checkout after scripts/dist.sh. One that exits otherwise than its fence says, or
should succeed and shows an error, fails with status 1 (docs/md_examples.py, refusal).

    doc_examples.py DOC VDFHOST PLUGIN_DIR            exit 1, showing each example that differs
    doc_examples.py DOC VDFHOST PLUGIN_DIR --write    rewrite the outputs in DOC
"""
import pathlib
import os
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "docs"))
import md_examples  # noqa: E402


def run(example, bin_dir, cwd):
    """What a vdfhost example prints, run as typed by sh with vdfhost on the PATH, as lines; None
    for another command. An example that exits otherwise than its fence says (exit=N, 0
    without), or should succeed and shows an error, stops the run."""
    if example.prompt != "$ " or not example.command[0].startswith("$ vdfhost "):
        return None
    env = dict(os.environ, PATH=os.pathsep.join([bin_dir, os.environ.get("PATH", "")]))
    status, text = md_examples.run_typed(example, cwd, env)
    wrong = md_examples.refusal(example, status, text)
    if wrong:
        sys.exit(f"doc_examples: line {example.start + 1}: {example.command[0]}\n"
                 f"  {wrong}; it printed:\n{text}")
    return text.splitlines()


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--write"):
        sys.exit(__doc__)
    doc, vdfhost, plugins = pathlib.Path(argv[1]), str(pathlib.Path(argv[2]).resolve()), argv[3]
    lines = doc.read_text(encoding="utf-8").split("\n")
    wrong, count = [], 0
    with tempfile.TemporaryDirectory() as tmp:
        (pathlib.Path(tmp) / "dist").symlink_to(pathlib.Path(plugins).resolve())
        (pathlib.Path(tmp) / "docs").symlink_to(ROOT / "docs")
        bin_dir = pathlib.Path(tmp) / "bin"
        bin_dir.mkdir()
        (bin_dir / "vdfhost").symlink_to(vdfhost)

        def counted(e):
            nonlocal count
            got = run(e, str(bin_dir), tmp)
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
