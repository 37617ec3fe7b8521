#!/usr/bin/env python3
"""Runs the vdfhost examples of a Markdown document and compares their output with the text.

An example is docs/md_examples.py's whose command is "$ vdfhost ARGS"; the other commands are
left as written. The commands run as typed, by sh, in a scratch directory where dist/ is the
folder of the plug-ins, docs/ the repository's docs/ and vdfhost the program on the PATH, as
they do in a checkout after scripts/dist.sh. One that exits otherwise than its fence says, or
should succeed and shows an error, fails with status 1 (docs/md_examples.py, refusal).

    doc_examples.py DOC VDFHOST PLUGIN_DIR            exit 1, showing each example that differs
    doc_examples.py DOC VDFHOST PLUGIN_DIR --write    rewrite the outputs in DOC
    doc_examples.py DOC VDFHOST.EXE DLL_DIR --cmd     each example as the Windows archive's guide
                                                      types it in cmd (docs/release/ship_docs.py),
                                                      run under Wine in a folder laid out as the
                                                      archive: its exit status and no error, the
                                                      text being the Linux build's
"""
import os
import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "docs"))
sys.path.insert(0, str(ROOT / "docs" / "release"))
import md_examples  # noqa: E402


def vdfhost_example(example):
    return example.prompt == "$ " and example.command[0].startswith("$ vdfhost ")


def checked(example, status, text):
    """The output's lines; an example that exits otherwise than its fence says (exit=N, 0
    without), or should succeed and shows an error, stops the run."""
    wrong = md_examples.refusal(example, status, text)
    if wrong:
        sys.exit(f"doc_examples: line {example.start + 1}: {example.command[0]}\n"
                 f"  {wrong}; it printed:\n{text}")
    return text.splitlines()


def run(example, bin_dir, cwd):
    """What a vdfhost example prints, run as typed by sh with vdfhost on the PATH, as lines; None
    for another command."""
    if not vdfhost_example(example):
        return None
    env = dict(os.environ, PATH=os.pathsep.join([bin_dir, os.environ.get("PATH", "")]))
    return checked(example, *md_examples.run_typed(example, cwd, env))


def run_cmd(example, cwd):
    """A vdfhost example typed in cmd as the Windows archive's guide shows it, run under Wine;
    None: its output stays as written."""
    if not vdfhost_example(example):
        return None
    import ship_docs
    typed = [ship_docs.shipped_command("windows", l, i == 0) for i, l in enumerate(example.command)]
    print("\n".join(typed))
    typed_example = example._replace(prompt="> ", command=typed)
    checked(example, *md_examples.run_typed(typed_example, cwd, None))
    return None


def archive_layout(tmp, vdfhost, dlls):
    """tmp laid out as the unpacked Windows archive: the DLLs, vdfhost\\windows-x64, docs\\."""
    (tmp / "vdfhost" / "windows-x64").mkdir(parents=True)
    (tmp / "vdfhost" / "windows-x64" / "vdfhost.exe").symlink_to(vdfhost)
    for dll in sorted(pathlib.Path(dlls).resolve().glob("TalvoVDF_*.dll")):
        (tmp / dll.name).symlink_to(dll)


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] not in ("--write", "--cmd")):
        sys.exit(__doc__)
    doc, vdfhost, plugins = pathlib.Path(argv[1]), str(pathlib.Path(argv[2]).resolve()), argv[3]
    lines = doc.read_text(encoding="utf-8").split("\n")
    wrong, count = [], 0
    with tempfile.TemporaryDirectory() as name:
        tmp = pathlib.Path(name)
        (tmp / "docs").symlink_to(ROOT / "docs")
        if argv[4:] == ["--cmd"]:
            archive_layout(tmp, vdfhost, plugins)
        else:
            (tmp / "dist").symlink_to(pathlib.Path(plugins).resolve())
            (tmp / "bin").mkdir()
            (tmp / "bin" / "vdfhost").symlink_to(vdfhost)

        def counted(e):
            nonlocal count
            count += vdfhost_example(e)
            return run_cmd(e, tmp) if argv[4:] == ["--cmd"] else run(e, str(tmp / "bin"), tmp)

        new = md_examples.fill(lines, doc, counted, wrong)
    if argv[4:] == ["--write"]:
        doc.write_text("\n".join(new), encoding="utf-8")
        return 0
    for w in wrong:
        print(w)
    print(f"doc_examples: {doc.name}: {count} examples, {len(wrong)} differ")
    return 1 if wrong or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
