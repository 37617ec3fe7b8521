#!/usr/bin/env python3
"""Writes wheels with one fault each, for check_wheel.py to catch:

    wheel_faults.py WHEEL OTHER_BITNESS_WHEEL OUTDIR

OUTDIR/<fault>/ gets a copy of WHEEL, under its name, with that fault; each line printed is
"<fault>\\t<words check_wheel.py must print>".
"""
import pathlib
import re
import sys
import zipfile


def rewrite(source, out, change):
    """Copies the wheel, each entry (name, bytes) through change, which may drop it (None)."""
    out.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(out, "w") as w:
        for info in z.infolist():
            kept = change(info.filename, z.read(info))
            if kept is not None:
                w.writestr(info, kept, compress_type=zipfile.ZIP_DEFLATED)


def main(argv):
    wheel, other, outdir = pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3])
    with zipfile.ZipFile(other) as z:
        other_plugin = next(z.read(n) for n in z.namelist() if "/plugins/" in n)
    plugin = lambda n: "/plugins/TalvoVDF_RvL_3armig" in n
    record = lambda n: n.endswith("/RECORD")
    faults = {
        "tampered": (lambda n, d: d + b"\n# changed\n" if n.endswith("/__init__.py") else d,
                     "RECORD: talvo_vdf/__init__.py is"),
        "plugin-missing": (lambda n, d: None if plugin(n) else
                           re.sub(rb"[^\n]*RvL_3armig[^\n]*\n", b"", d) if record(n) else d,
                           "is missing"),
        "wrong-tag": (lambda n, d: re.sub(rb"Tag: py3-none-\w+", b"Tag: py3-none-any", d)
                      if n.endswith("/WHEEL") else d, "has no line 'Tag: py3-none-"),
        "other-bitness-plugin": (lambda n, d: other_plugin if plugin(n) else d, "library"),
    }
    for name, (change, words) in faults.items():
        rewrite(wheel, outdir / name / wheel.name, change)
        print(f"{name}\t{words}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
