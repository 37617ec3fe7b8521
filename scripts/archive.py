#!/usr/bin/env python3
"""Packs a folder into a .zip or .tar.gz whose bytes depend on the files' names and contents
alone: entries in name order (folders before what they hold), every time stamp SOURCE_DATE_EPOCH,
owner and group 0 without names, mode 0755 for the programs named with --program and for folders,
0644 for every other file, no gzip file name or time.

  archive.py OUT.zip|OUT.tar.gz FOLDER [--program NAME]...

The archive holds FOLDER itself, under its base name.
"""
import argparse
import gzip
import io
import os
import sys
import tarfile
import time
import zipfile

PROGRAM_MODE, FILE_MODE, FOLDER_MODE = 0o755, 0o644, 0o755
ZIP_EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC, the first time a zip entry can hold
UNIX = 3                  # zip "made by" system whose upper attribute bits are the mode


def entries(folder):
    """(name in the archive, path, is a folder), in name order."""
    base = os.path.basename(os.path.normpath(folder))
    found = [(base, folder, True)]
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, folder)
        prefix = base if rel == "." else base + "/" + rel.replace(os.sep, "/")
        found += [(prefix + "/" + d, os.path.join(root, d), True) for d in dirs]
        found += [(prefix + "/" + f, os.path.join(root, f), False) for f in files]
    for name, path, is_folder in found:
        if os.path.islink(path) or not (is_folder or os.path.isfile(path)):
            sys.exit(f"archive.py: {path}: not a regular file or folder")
    return sorted(found)


def mode_of(name, is_folder, programs):
    if is_folder:
        return FOLDER_MODE
    return PROGRAM_MODE if os.path.basename(name) in programs else FILE_MODE


def zip_stamp(epoch):
    """The zip time stamp of SOURCE_DATE_EPOCH's seconds (no earlier than a zip entry can hold)."""
    return time.gmtime(max(epoch, ZIP_EARLIEST))[:6]


def add_zip_entry(z, name, data, mode, stamp, is_folder=False):
    """One entry of a zip whose bytes depend on its names and contents alone: made on Unix with
    its mode, the stamp, a file deflated at level 9, a folder stored empty. The wheels use it too."""
    info = zipfile.ZipInfo(name + "/" if is_folder else name, date_time=stamp)
    info.create_system = UNIX
    info.external_attr = ((0o040000 if is_folder else 0o100000) | mode) << 16
    if is_folder:
        info.external_attr |= 0x10  # the MS-DOS folder attribute
        z.writestr(info, b"")
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data, compresslevel=9)


def write_zip(out, items, epoch, programs):
    stamp = zip_stamp(epoch)
    with zipfile.ZipFile(out, "w") as z:
        for name, path, is_folder in items:
            mode = mode_of(name, is_folder, programs)
            data = b""
            if not is_folder:
                with open(path, "rb") as f:
                    data = f.read()
            add_zip_entry(z, name, data, mode, stamp, is_folder)


def write_tar_gz(out, items, epoch, programs):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.USTAR_FORMAT) as t:
        for name, path, is_folder in items:
            info = tarfile.TarInfo(name)
            info.mtime = epoch
            info.mode = mode_of(name, is_folder, programs)
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if is_folder:
                info.type = tarfile.DIRTYPE
                t.addfile(info)
            else:
                info.size = os.path.getsize(path)
                with open(path, "rb") as f:
                    t.addfile(info, f)
    with open(out, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw,
                                                compresslevel=9, mtime=0) as z:
        z.write(data.getvalue())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("folder")
    parser.add_argument("--program", action="append", default=[])
    args = parser.parse_args()
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None or not epoch.isdigit():
        sys.exit("archive.py: SOURCE_DATE_EPOCH must be set to the seconds of the commit time")
    items = entries(args.folder)
    if args.out.endswith(".zip"):
        write_zip(args.out, items, int(epoch), set(args.program))
    elif args.out.endswith(".tar.gz"):
        write_tar_gz(args.out, items, int(epoch), set(args.program))
    else:
        sys.exit(f"archive.py: {args.out}: neither .zip nor .tar.gz")


if __name__ == "__main__":
    main()
