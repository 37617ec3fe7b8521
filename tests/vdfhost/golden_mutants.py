#!/usr/bin/env python3
"""Writes damaged and edited copies of two golden files, for the tests of verify:

    golden_mutants.py FORMAT1 DENSE OUTDIR

FORMAT1 is a stored file of the first format (of RvL_4armig), DENSE a dense file vdfhost golden
wrote. Each copy has one fault; verify must find it: a row's result one ulp off or a number
turned NaN (exit 1), or a file cut short, cut to 0 rows, with an edited input whose result still
reproduces, with data after 'end', with a damaged block, another seed or an edited digest
(exit 2). The dense copies with a changed result are packed again here, by this script's own
reading of the format, with digests to match: verify must see the result itself.

First it checks that every block of DENSE is packed, line for line and digest, as this script
packs the block's results, so that what vdfhost golden writes cannot drift with its reader:
exit status 1 when one is not.
"""
import base64
import math
import struct
import sys


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def double(b):
    return struct.unpack("<d", struct.pack("<Q", b & (2**64 - 1)))[0]


def predict(before):
    if not before:
        return 0.0
    r1 = before[-1]
    if len(before) < 4:
        return r1
    r2, r3, r4 = before[-2], before[-3], before[-4]
    if not all(math.isfinite(v) for v in (r1, r2, r3, r4)):
        return r1
    p = (((4.0 * r1) - (6.0 * r2)) + (4.0 * r3)) - r4
    return p if math.isfinite(p) else r1


def unpack(data, count):
    codes, at, out = (count + 1) // 2, 0, []
    nib = lambda k: (data[codes + k // 2] >> (4 * (k % 2))) & 15
    for i in range(count):
        c = (data[i // 2] >> (4 * (i % 2))) & 15
        n = 16 if c == 15 else c
        z = sum(nib(at + k) << (4 * k) for k in range(n))
        at += n
        d = (z >> 1) ^ (-(z & 1) & (2**64 - 1))
        out.append(double(bits(predict(out[-4:])) + d))
    return out


def pack(results):
    codes, nibbles = bytearray((len(results) + 1) // 2), []
    for i, r in enumerate(results):
        d = (bits(r) - bits(predict(results[max(0, i - 4):i]))) & (2**64 - 1)
        z = ((d << 1) ^ (-(d >> 63) & (2**64 - 1))) & (2**64 - 1)
        n = (z.bit_length() + 3) // 4
        c = 15 if n > 14 else n
        codes[i // 2] |= c << (4 * (i % 2))
        nibbles += [(z >> (4 * k)) & 15 for k in range(16 if c == 15 else c)]
    nibbles += [0] * (len(nibbles) % 2)
    return bytes(codes) + bytes(nibbles[k] | nibbles[k + 1] << 4 for k in range(0, len(nibbles), 2))


def digest(words):
    h = 0xcbf29ce484222325
    for w in words:
        h = ((h ^ w) * 0x100000001b3) & (2**64 - 1)
    return h


def blocks(lines):
    """(index of the block line, index after its data) for each block."""
    starts = [i for i, l in enumerate(lines) if l.startswith("block ")]
    ends = starts[1:] + [lines.index("end")]
    return list(zip(starts, ends))


def repacked(lines, change):
    """The dense file with the results of the first block where change(results) finds one to
    change, packed again and with its digest to match."""
    rows = int(lines[4].split()[-1])
    for b, (start, end) in enumerate(blocks(lines)):
        results = unpack(base64.b64decode("".join(lines[start + 1:end])), min(4096, rows - 4096 * b))
        if change(results):
            break
    head = lines[start].split()
    head[5] = "%016x" % digest(bits(r) for r in results)
    return lines[:start] + [" ".join(head)] + text_lines(pack(results)) + lines[end:]


def text_lines(data):
    text = base64.b64encode(data).decode()
    return [text[k:k + 76] for k in range(0, len(text), 76)]


def same_packing(lines):
    """Whether every block of the dense file is the one packing of its results, with their
    digest, by this script's reading of the format: what vdfhost golden writes must not move."""
    rows = int(lines[4].split()[-1])
    for b, (start, end) in enumerate(blocks(lines)):
        results = unpack(base64.b64decode("".join(lines[start + 1:end])), min(4096, rows - 4096 * b))
        want = "%016x" % digest(bits(r) for r in results)
        if text_lines(pack(results)) != lines[start + 1:end] or lines[start].split()[5] != want:
            print("block %d (line %d) is not packed as the format says" % (b, start + 1))
            return False
    return True


def main(format1, dense, out):
    one = open(format1).read().split("\n")
    two = open(dense).read().split("\n")
    if not same_packing(two):
        sys.exit(1)
    first = one.index("rows 7904") + 1
    row700 = next(i for i, l in enumerate(one) if l.startswith("0x1.5ep+9 0x1p+0 "))
    row320 = next(i for i, l in enumerate(one) if l.startswith("0x1.4p+8 0x1p+0 "))
    f1 = {}
    f1["differs"] = list(one)
    f1["differs"][row700] = f1["differs"][row700].rsplit(" ", 1)[0] + " 0x1.c8e5604189379p+3"
    f1["differs"][row320] = f1["differs"][row320].rsplit(" ", 1)[0] + " nan"
    f1["truncated"] = one[:first + 100]
    f1["rows-zero"] = one[:first - 1] + ["rows 0", "end", ""]
    # RvL_4armig reads no integerValue: the edited row's result still reproduces.
    edited = one[first + 2].split(" ")
    edited[2] = str(int(edited[2]) + 1)
    f1["edited-input"] = one[:first + 2] + [" ".join(edited)] + one[first + 3:]
    f1["after-end"] = one[:-1] + [one[first], ""]
    f1["malformed"] = list(one)
    f1["malformed"][first + 3] = "0x1.8q+3 " + one[first + 3].split(" ", 1)[1]

    f2 = {}
    (start, end), (start1, _) = blocks(two)[:2]
    f2["truncated"] = two[:start1 + 3]
    damaged = list(two)
    line = damaged[start + 5]
    damaged[start + 5] = line[:10] + ("A" if line[10] != "A" else "B") + line[11:]
    f2["damaged"] = damaged
    seed = two[4].split()[4]
    other = seed[:-1] + ("1" if seed[-1] != "1" else "2")
    f2["other-seed"] = two[:4] + [two[4].replace(seed, other)] + two[5:]
    edited = list(two)
    head = edited[start].split()
    head[5] = "%016x" % (int(head[5], 16) ^ 1)
    edited[start] = " ".join(head)
    f2["edited-digest"] = edited
    f2["after-end"] = two[:-1] + ["end", ""]

    def one_ulp(results):
        k = next((i for i, r in enumerate(results) if math.isfinite(r) and r != 1e11), None)
        if k is not None:
            results[k] = double(bits(results[k]) + 1)
        return k is not None

    def other_nan(results):
        k = next((i for i, r in enumerate(results) if math.isnan(r)), None)
        if k is not None:
            results[k] = double(bits(results[k]) ^ (1 << 63))
        return k is not None

    f2["one-ulp"] = repacked(two, one_ulp)
    f2["other-nan"] = repacked(two, other_nan)
    for prefix, files in (("format1", f1), ("dense", f2)):
        for name, lines in files.items():
            with open("%s/%s-%s.golden" % (out, prefix, name), "w", newline="\n") as f:
                f.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
