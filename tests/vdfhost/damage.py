#!/usr/bin/env python3
"""Damaged inputs for the vdfhost tests, made at build time from this build's files.

    damage.py PLUGIN GOLDEN OUTDIR CUT...

OUTDIR/cut-<k>.<ext>        the first k/50 of PLUGIN, as a half-copied file is, for each CUT k
OUTDIR/cut-last-byte.<ext>  PLUGIN without its last byte
OUTDIR/mz-offset-wrap.dll   512 bytes starting "MZ" whose PE header offset (at 0x3c) is
                            0xfffffff0: the offset plus the header's length wraps in 32 bits
OUTDIR/nul-byte.golden      GOLDEN (a golden file of the first format, or a .tar.gz holding one)
                            with a NUL byte in the first number of its first row
OUTDIR/bad-magic.dll        for a DLL: PLUGIN with an optional header of no known kind (magic
                            0x1234), whole and in place, which only the platform loader refuses
"""
import os
import struct
import sys
import tarfile


def main():
    plugin, golden, out, cuts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    ext = os.path.splitext(plugin)[1]
    with open(plugin, "rb") as f:
        data = f.read()
    os.makedirs(out, exist_ok=True)

    def write(name, content):
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)

    for k in cuts:
        write("cut-%s%s" % (k, ext), data[: len(data) * int(k) // 50])
    write("cut-last-byte" + ext, data[:-1])
    mz = bytearray(512)
    mz[0:2] = b"MZ"
    struct.pack_into("<I", mz, 0x3C, 0xFFFFFFF0)
    write("mz-offset-wrap.dll", bytes(mz))
    if golden.endswith(".tar.gz"):
        with tarfile.open(golden) as t:
            lines = t.extractfile(t.getmembers()[0]).read().split(b"\n")
    else:
        with open(golden, "rb") as f:
            lines = f.read().split(b"\n")
    row = next(i for i, line in enumerate(lines) if line.startswith(b"0x"))
    lines[row] = lines[row][:3] + b"\0" + lines[row][3:]
    write("nul-byte.golden", b"\n".join(lines))
    if data[:2] == b"MZ":
        bad = bytearray(data)
        struct.pack_into("<H", bad, struct.unpack_from("<I", data, 0x3C)[0] + 24, 0x1234)
        write("bad-magic.dll", bytes(bad))


if __name__ == "__main__":
    main()
