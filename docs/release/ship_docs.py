#!/usr/bin/env python3
"""The Markdown files a release archive ships, written for its platform and checked as a user
reads them.

    ship_docs.py write PLATFORM FOLDER [--downloads DIR]
        writes FOLDER/README.md from docs/release/README-PLATFORM.md.in and FOLDER/docs/modelling.md
        and installing.md from docs/ (and, for Windows, docs/vdfhost.md from docs/vdfhost.md.in),
        each example's output from running it in a copy of FOLDER
    ship_docs.py check PLATFORM FOLDER
        runs every example of FOLDER/README.md, the guides and the Windows manual again in a copy of
        FOLDER, beside a copy of the files of its parent (the downloads), and fails, showing
        each, where the output differs from the text
    ship_docs.py links FOLDER
        fails, naming file and link, where a relative link of a .md file under FOLDER names no
        file inside FOLDER, or a heading that file does not have

PLATFORM is linux or windows. The examples are docs/md_examples.py's. Commands run from the
archive's folder; a block whose fence says "downloads" (```sh downloads) runs from the folder
that holds the downloads, the archive's parent. Every command runs as the user types it
(md_examples.run_typed): the sh ones by /bin/sh, "python3" being Debian's /usr/bin/python3; the
cmd and PowerShell ones by cmd under Wine from a batch file of their lines as they stand,
PowerShell's ".\\" being cmd's too. An example that exits otherwise than its fence says
(exit=N, 0 without), or should succeed and shows an error, stops the writing or the check with
status 1; the Windows manual's fences lose those words, and its check takes them from its
template. In the template, "@version" is the release's version and a line "@plugins" the table
of the plug-in files.
"""
import os
import pathlib
import re
import shutil
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "plugins"))
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "docs"))
import md_examples  # noqa: E402
import plugin_model  # noqa: E402
import sha256sums  # noqa: E402
import write_manual  # noqa: E402
# The guides of docs/ whose examples are typed as in the archive (the others ship as they stand).
GUIDES = ("modelling.md", "installing.md")
# The archives whose vdfhost manual is written for them; the others ship the checkout's.
MANUAL_FOR = ("windows",)
PROMPT = {"linux": "$ ", "windows": "> "}
# The one paragraph of the guide that speaks of the checkout, and what stands there in a release.
WHERE = re.compile(r"<!-- where -->\n.*?<!-- /where -->\n", re.S)
SHIPPED_WHERE = {
    "linux": "The command examples below are real output of `vdfhost`, run in the folder the\n"
             "archive unpacks into (`cd talvo-vdf-@version-linux`) by the Linux x86-64 build\n"
             "`vdfhost/linux-x64/vdfhost`, with the files of that folder.",
    "windows": "The command examples below are real output of `vdfhost.exe`, typed in `cmd` in\n"
               "the folder the archive unpacks into (`cd talvo-vdf-@version-windows`), by the\n"
               "64-bit build `vdfhost\\windows-x64\\vdfhost.exe`, with the files of that folder.\n"
               "In PowerShell, start each command with `.\\`, as in\n"
               "`.\\vdfhost\\windows-x64\\vdfhost.exe info TalvoVDF_RvL_3armigx64.dll`.",
}


def run(example, cwd, where):
    """What the example's command prints, typed as a user types it (md_examples.run_typed), as
    lines. An example that exits otherwise than its fence says, or should succeed and shows an
    error, stops the run (md_examples.refusal)."""
    # pip as a user has it: none of this machine's settings; "python3" is Debian's.
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PIP_", "PYTHON"))}
    env.update(LC_ALL="C.UTF-8", PIP_CONFIG_FILE=os.devnull, PYTHONDONTWRITEBYTECODE="1",
               PATH=os.pathsep.join(["/usr/bin", env.get("PATH", "")]))
    status, text = md_examples.run_typed(example, cwd, env)
    wrong = md_examples.refusal(example, status, text)
    if wrong:
        sys.exit(f"ship_docs.py: {where} line {example.start + 1}: {example.command[0]}\n"
                 f"  {wrong}; it printed:\n{text}")
    return text.splitlines()


def run_all(lines, where, folder, downloads, wrong=None, words=None):
    """The lines with every example's output as it runs now; with wrong, a list, the examples
    whose output differs are added to it instead. words, one list an example, stands for the
    fences' own (those the shipped manual's fences lost)."""
    given = iter(words) if words is not None else None

    def one(e):
        e = e if given is None else e._replace(words=next(given))
        return run(e, downloads if "downloads" in e.words else folder, where)
    return md_examples.fill(lines, where, one, wrong)


def manual_words(platform, lines, where):
    """The fence words of the shipped manual's examples, example by example, from its template;
    exits where the two do not hold the same commands."""
    template = md_examples.examples(manual(platform), "docs/vdfhost.md.in")
    if [e.command for e in template] != [e.command for e in md_examples.examples(lines, where)]:
        sys.exit(f"ship_docs.py: {where}: not the examples of docs/vdfhost.md.in for {platform}")
    return [e.words for e in template]


def scratch(folder, downloads_from):
    """A copy of folder, as folder's own name, in a fresh folder that stands for the
    downloads, with a copy of the files (not the folders) of downloads_from: (the copy, the
    downloads folder)."""
    downloads = pathlib.Path(tempfile.mkdtemp())
    shutil.copytree(folder, downloads / folder.name, symlinks=True)
    for f in sorted(downloads_from.iterdir()) if downloads_from else []:
        if f.is_file():
            shutil.copy(f, downloads / f.name)
    return downloads / folder.name, downloads


def plugin_table(platform):
    plugins = plugin_model.load().plugins
    ext = "dll" if platform == "windows" else "so"
    out = ["| Plug-in | `GetID` | 32-bit | 64-bit |", "|---|---|---|---|"]
    for p in plugins:
        out.append(f"| {p['title']} | `{p['id']}` | `{p['output']}.{ext}` | `{p['output']}x64.{ext}` |")
    return out


def guide(platform, version, name):
    """docs/NAME (the modellers' or the installing guide) with its checkout's examples as the
    archive's."""
    text = (ROOT / "docs" / name).read_text(encoding="utf-8")
    text, n = WHERE.subn(lambda m: SHIPPED_WHERE[platform].replace("@version", version) + "\n", text)
    if n != 1:
        sys.exit(f"ship_docs.py: docs/{name} has no one <!-- where --> paragraph")
    return shipped_examples(text.split("\n"), platform, f"docs/{name}")


def shipped_examples(lines, platform, where, numbers=None):
    """The lines with each "$ vdfhost" example typed as in the unpacked archive; an example
    already in the archive's own prompt (a "@windows > ..." line of the manual) stays."""
    for e in reversed(md_examples.examples(lines, where)):
        if e.prompt == PROMPT[platform] and e.prompt != "$ ":
            continue
        if e.prompt != "$ " or not e.command[0].startswith("$ vdfhost "):
            line = numbers[e.start] if numbers else e.start + 1
            sys.exit(f"ship_docs.py: {where} line {line}: not a vdfhost example")
        lines[e.start:e.end] = [shipped_command(platform, l, l is e.command[0]) for l in e.command]
    return lines


def shipped_command(platform, line, first):
    """One line of a checkout's vdfhost command as it is typed in the unpacked archive."""
    program = "vdfhost/linux-x64/vdfhost" if platform == "linux" else "vdfhost/windows-x64/vdfhost.exe"
    if first:
        line = "$ " + program + line[len("$ vdfhost"):]
    line = re.sub(r"\bdist/(TalvoVDF_\w+)\.so\b", r"\1.so", line)
    if platform == "linux":
        return line
    line = re.sub(r"(TalvoVDF_\w+)\.so\b", r"\1.dll", line)
    line = re.sub(r"(?<!\S)((?:[\w.-]+/)+[\w.-]+)", lambda m: m.group(1).replace("/", "\\"), line)
    if first:
        line = "> " + line[2:]
    return line[:-2] + " ^" if line.endswith(" \\") else line


def manual(platform):
    """The vdfhost manual from its template docs/vdfhost.md.in as the archive's (docs/write_manual.py
    writes the checkout's): the platform's lines (md_examples.for_platform), each "$ vdfhost"
    command typed in the unpacked archive, its output left to run_all, with the template's
    fence words, which finish_manual drops. A "shown" example's Windows line has no prompt, so
    that the archive's check, which sees no fence words, leaves it as written."""
    template = ROOT / "docs" / "vdfhost.md.in"
    lines, numbers = md_examples.for_platform(template.read_text(encoding="utf-8").split("\n"),
                                              platform)
    return shipped_examples(lines, platform, template, numbers)


def finish_manual(lines):
    return write_manual.finish(lines, ROOT / "docs" / "vdfhost.md.in", ROOT / "docs" / "vdfhost.md")


def write(platform, folder, version):
    """Writes the archive's docs without their outputs: {path: (lines, what makes them the
    file's text)}, the lines with their fences' words, for run_all."""
    readme = (HERE / f"README-{platform}.md.in").read_text(encoding="utf-8")
    readme = readme.replace("@version", version)
    lines = []
    for line in readme.split("\n"):
        lines += plugin_table(platform) if line == "@plugins" else [line]
    docs = {folder / "README.md": (lines, list)}
    docs.update({folder / "docs" / name: (guide(platform, version, name), list) for name in GUIDES})
    if platform in MANUAL_FOR:
        docs[folder / "docs" / "vdfhost.md"] = (manual(platform), finish_manual)
    for path, (text, finish) in docs.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("\n".join(finish(text)), encoding="utf-8")
    return docs


def main(argv):
    if len(argv) < 3 or argv[1] not in ("write", "check", "links"):
        sys.exit(__doc__)
    if argv[1] == "links":
        return links(pathlib.Path(argv[2]).resolve())
    platform, folder = argv[2], pathlib.Path(argv[3]).resolve()
    if platform not in SHIPPED_WHERE:
        sys.exit(__doc__)
    if argv[1] == "write":
        extra = pathlib.Path(argv[5]).resolve() if argv[4:5] == ["--downloads"] else None
        return write_with_outputs(platform, folder, extra)
    wrong, count = [], 0
    copy, downloads = scratch(folder, folder.parent)
    try:
        for name in ["README.md"] + [f"docs/{g}" for g in GUIDES] + \
                    (["docs/vdfhost.md"] if platform in MANUAL_FOR else []):
            lines = (folder / name).read_text(encoding="utf-8").split("\n")
            count += len(md_examples.examples(lines, folder / name))
            words = manual_words(platform, lines, name) if name == "docs/vdfhost.md" else None
            run_all(lines, folder / name, copy, downloads, wrong, words)
    finally:
        shutil.rmtree(downloads)
    for w in wrong:
        print(w)
    print(f"ship_docs: {folder.name}: {count} examples, {len(wrong)} differ")
    return 1 if wrong or count == 0 else 0


def write_with_outputs(platform, folder, extra):
    """Writes the docs, then their outputs from a copy of folder with its list of sums, beside
    the downloads' stand-ins (extra's files, and SHA256SUMS of them)."""
    version = folder.name.split("-")[2]
    docs = write(platform, folder, version)
    copy, downloads = scratch(folder, extra)
    try:
        sha256sums.write(copy)
        sha256sums.write(downloads, exclude=folder.name)
        for path, (lines, finish) in docs.items():
            text = finish(run_all(lines, path, copy, downloads))
            path.write_text("\n".join(text), encoding="utf-8")
    finally:
        shutil.rmtree(downloads)
    return 0


LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def slug(heading):
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    text = path.read_text(encoding="utf-8")
    text = re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)
    return {slug(m.group(1)) for m in re.finditer(r"^#+ (.*)$", text, re.M)}


def links(folder):
    bad, count = [], 0
    for md in sorted(folder.rglob("*.md")):
        text = md.read_text(encoding="utf-8")
        text = re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)
        text = re.sub(r"`[^`\n]*`", "", text)
        for m in LINK.finditer(text):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            count += 1
            name, _, anchor = target.partition("#")
            path = (md.parent / name).resolve() if name else md
            where = f"{md.relative_to(folder)}: ({target})"
            if not path.is_relative_to(folder) or not path.is_file():
                bad.append(f"{where}: no file {path.relative_to(folder) if path.is_relative_to(folder) else path}")
            elif anchor and path.suffix == ".md" and anchor not in anchors(path):
                bad.append(f"{where}: {path.name} has no heading #{anchor}")
    for b in bad:
        print(b)
    print(f"links: {folder.name}: {count} relative links, {len(bad)} broken")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
