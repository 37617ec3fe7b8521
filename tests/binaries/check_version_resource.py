#!/usr/bin/env python3
"""Checks what a built Windows file says about itself, read with pefile: the version resource
(fixed part and strings), a zero PE time stamp and a PE checksum that matches the file.

  check_version_resource.py --version X.Y.Z --product TEXT --plugins plugins.json DLL...
  check_version_resource.py --version X.Y.Z --product TEXT --description TEXT PROGRAM.exe|LIBRARY.dll

A plug-in's description is "<description>, <id>" of its entry in the plug-in list, found by its
file name. Every difference is printed as "file: field is GOT, wanted WANT"; exit status 1 when
there is any.
"""
import argparse
import os
import pathlib
import sys

import pefile  # Debian's python3-pefile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "plugins"))
import plugin_model  # noqa: E402

VFT_APP, VFT_DLL = 1, 2
VOS_NT_WINDOWS32 = 0x40004


def plugin_entry(plugins, file_name):
    stem, ext = os.path.splitext(file_name)
    for p in plugins:
        if stem in (p["output"], p["output"] + "x64") and ext == ".dll":
            return p
    return None


def expected(args, path):
    name = os.path.basename(path)
    want = {"FileVersion": args.version, "ProductVersion": args.version,
            "ProductName": args.product, "OriginalFilename": name,
            "InternalName": os.path.splitext(name)[0]}
    if args.plugins:
        entry = plugin_entry(plugin_model.load(args.plugins).plugins, name)
        if entry is None:
            return None, VFT_DLL
        want["FileDescription"] = f'{entry["description"]}, {entry["id"]}'
        return want, VFT_DLL
    want["FileDescription"] = args.description
    return want, VFT_DLL if name.endswith(".dll") else VFT_APP


def strings_of(pe):
    found = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for block in info:
            if block.Key == b"StringFileInfo":
                for table in block.StringTable:
                    found.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return found


def check(args, path):
    want, file_type = expected(args, path)
    if want is None:
        return [f"{path}: not a file of the plug-in list"]
    pe = pefile.PE(path)
    problems = []
    def differ(field, got, wanted):
        if got != wanted:
            problems.append(f"{path}: {field} is {got!r}, wanted {wanted!r}")
    differ("TimeDateStamp", pe.FILE_HEADER.TimeDateStamp, 0)
    differ("CheckSum", pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum())
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return problems + [f"{path}: no version resource"]
    major, minor, patch = (int(n) for n in args.version.split("."))
    numbers = (major << 16 | minor, patch << 16)
    differ("FILEVERSION", (fixed[0].FileVersionMS, fixed[0].FileVersionLS), numbers)
    differ("PRODUCTVERSION", (fixed[0].ProductVersionMS, fixed[0].ProductVersionLS), numbers)
    differ("FILETYPE", fixed[0].FileType, file_type)
    differ("FILEOS", fixed[0].FileOS, VOS_NT_WINDOWS32)
    got = strings_of(pe)
    for field, value in want.items():
        differ(field, got.get(field), value)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--product", required=True)
    kind = parser.add_mutually_exclusive_group(required=True)
    kind.add_argument("--plugins", help="the plug-in list, for DLLs")
    kind.add_argument("--description", help="the description, for a program")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    problems = [p for path in args.files for p in check(args, path)]
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(args.files)} files: version {args.version}, descriptions, zero time stamp, "
              "checksum")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
