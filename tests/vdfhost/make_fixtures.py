#!/usr/bin/env python3
"""Writes the fixtures of the vdfhost tests into data/.

- Headers of binaries vdfhost must recognise but not load: a 32-bit and a 64-bit Windows DLL,
  a 32-bit and a 64-bit Linux shared library, an ARM64 Linux library; and a text file.
- Files that are no table, each named .csv as a modeller may save or rename one: an Excel
  workbook (a zip holding [Content_Types].xml and xl/), an old Excel workbook (an OLE2 compound
  file's signature) and a PDF document (its header), for vdfhost table's naming of what they are.
- A golden file that names another plug-in (kv_3armig.golden), with a row of the RvL 4-arm
  curve whose result is derived here from its published formula in Python's IEEE double
  arithmetic. (The tests' stored file of the first format, rvl_4armig-format1.golden.tar.gz,
  is as vdfhost 1.0 wrote it; golden_mutants.py damages copies of it.)

    make_fixtures.py            rewrite the files in data/
    make_fixtures.py --check    exit 1, naming each file, when one is not what it would write
"""
import io
import math
import pathlib
import struct
import sys
import zipfile

DATA = pathlib.Path(__file__).resolve().parent / "data"

OUT_OF_RANGE = 1.0e11


def elf(bits, machine):
    h = bytearray(512)
    h[0:4] = b"\x7fELF"
    h[4] = 1 if bits == 32 else 2
    h[5] = 1  # little-endian
    h[6] = 1
    struct.pack_into("<HH", h, 16, 3, machine)  # ET_DYN
    return bytes(h)


def pe(machine):
    h = bytearray(512)
    h[0:2] = b"MZ"
    struct.pack_into("<I", h, 0x3C, 0x80)
    h[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<H", h, 0x84, machine)
    struct.pack_into("<H", h, 0x80 + 22, 0x2102)  # executable image, 32-bit machine, DLL
    return bytes(h)


def rvl_4armig(volume, divisor):
    if divisor <= 0:
        return OUT_OF_RANGE
    x = volume / divisor
    s = math.sqrt(1191.1240382809774) + 576.0273972602739
    if x <= s and x > 320:
        return ((x * 3.5e-05) * x - x * 0.0224) + 11.773
    if x <= 320:
        return 8.189
    return ((x * 0.000108) * x - x * 0.1065) + 35.908


def hexf(v):
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    t = float.hex(v)  # '0x1.c8e5604189378p+3', '-0x0.0p+0'
    mantissa, exponent = t.split("p")
    mantissa = mantissa.rstrip("0").rstrip(".") if "." in mantissa else mantissa
    return mantissa + "p" + exponent


S = math.sqrt(1191.1240382809774) + 576.0273972602739
NAN = float("nan")
# volume, volumeDivisor; the other inputs are ones the curve must not read.
CASES = [(-100, 1), (0, 1), (-0.0, 1), (320, 1), (320.0001, 1), (321, 1), (400, 1), (500, 1),
         (600, 1), (610, 1), (S, 1), (math.nextafter(S, 1e9), 1), (611, 1), (700, 1),
         (1000, 1), (2000, 1), (640, 2), (1221.0801, 2), (NAN, 1), (1000, 0), (1000, -0.0),
         (1000, -1), (1000, NAN)]
JUNK = [(NAN, -math.inf, -2147483648, 0.0, NAN), (1500, 10, 1800, 0.25, 0.5),
        (-1, 1e300, 0, -0.0, math.inf)]


def golden_rows():
    rows = []
    for k, (v, d) in enumerate(CASES):
        cap, base, integer, period, delay = JUNK[k % len(JUNK)]
        rows.append([hexf(float(v)), hexf(float(d)), str(integer), hexf(float(cap)),
                     hexf(float(base)), hexf(float(period)), hexf(float(delay)),
                     hexf(rvl_4armig(float(v), float(d)))])
    return rows


def golden(rows, ident="RvL_4armig", name="RvL_4armig", count=None, end=True):
    lines = ["vdfhost golden 1", "id " + ident, "name " + name,
             "build derived by make_fixtures.py from the published formula",
             "columns volume volumeDivisor integerValue capacity baseTime periodLength "
             "delayParameter result",
             "rows %d" % (len(rows) if count is None else count)]
    lines += [" ".join(r) for r in rows]
    if end:
        lines.append("end")
    return "\n".join(lines) + "\n"


def workbook():
    """A minimal .xlsx's zip: its parts stored, dated alike on every run."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for name, text in (("[Content_Types].xml", '<?xml version="1.0"?><Types/>'),
                           ("xl/workbook.xml", '<?xml version="1.0"?><workbook/>')):
            z.writestr(zipfile.ZipInfo(name, date_time=(2027, 1, 4, 0, 0, 0)), text)
    return out.getvalue()


def fixtures():
    files = {
        "fake-win32.dll": pe(0x14C),
        "fake-win64.dll": pe(0x8664),
        "fake-elf32.so": elf(32, 3),
        "fake-elf64.so": elf(64, 62),
        "fake-arm64.so": elf(64, 183),
        "not-a-library.txt": b"This is a text file, not a plug-in.\n",
        "table/workbook.csv": workbook(),
        "table/old-workbook.csv": b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(504),
        "table/report.csv": b"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n",
    }
    rows = golden_rows()
    files["kv_3armig.golden"] = golden(rows[:1], "KV_3armig", "Kreisverkehr_3armig").encode()
    return files


def main():
    files = fixtures()
    if sys.argv[1:] == ["--check"]:
        stale = [n for n, data in files.items()
                 if not (DATA / n).is_file() or (DATA / n).read_bytes() != data]
        for n in stale:
            print("%s is not what make_fixtures.py writes; run it" % (DATA / n), file=sys.stderr)
        sys.exit(1 if stale else 0)
    if sys.argv[1:]:
        sys.exit("usage: make_fixtures.py [--check]")
    for name, data in files.items():
        (DATA / name).write_bytes(data)


if __name__ == "__main__":
    main()
