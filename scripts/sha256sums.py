#!/usr/bin/env python3
"""Writes FOLDER/SHA256SUMS as `sha256sum` prints it: one line "<SHA-256>  <name>" for every file
under FOLDER but that list itself (and but the folder EXCLUDE), the names relative to FOLDER with
"/", in byte order. The release's lists, the archives' own and the docs' examples' are all
written here.

  sha256sums.py FOLDER [--exclude NAME]
"""
import argparse
import hashlib
import pathlib
import sys

LIST = "SHA256SUMS"


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def write(folder, exclude=None):
    """Writes folder/SHA256SUMS of the files under folder, but exclude/ (a top-level folder)."""
    folder = pathlib.Path(folder)
    names = []
    for p in folder.rglob("*"):
        rel = p.relative_to(folder)
        if p.is_file() and rel.as_posix() != LIST and rel.parts[0] != exclude:
            names.append(rel.as_posix())
    lines = []
    for name in sorted(names, key=lambda n: n.encode()):
        if "\\" in name or "\n" in name:
            sys.exit(f"sha256sums.py: {folder / name}: a name sha256sum would escape")
        lines.append(f"{digest(folder / name)}  {name}\n")
    (folder / LIST).write_text("".join(lines), encoding="utf-8", newline="\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--exclude")
    args = parser.parse_args()
    write(args.folder, args.exclude)


if __name__ == "__main__":
    main()
