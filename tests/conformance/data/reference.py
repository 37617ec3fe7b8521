#!/usr/bin/env python3
"""Reference results of the five plug-ins, written apart from their code, and the tables made
from them.

Python floats are IEEE doubles with correctly rounded + - * / and math.sqrt; the exponential is
e^x evaluated in 80-digit decimal arithmetic (Decimal.exp rounds correctly) and then rounded once
to the nearest double. Every formula below follows its steps one rounded operation at a time, in
the binding grouping, with IEEE results where Python would raise (x / 0, sqrt of a negative).

Reads   cases.txt              the documented cases, inputs and the results as documented
Writes  exact.txt              those cases and the grouping-sensitive points, exact results
        shared/<project>.txt   boundary-rich and random inputs per plug-in, exact results

The documented results are checked here against the reference first: a value with 10
significant digits must agree in all 10, a hex value in every bit.

    reference.py           rewrite exact.txt and shared/ beside this script
    reference.py --check   write into a temporary folder and compare with the committed files
"""
import decimal
import filecmp
import math
import os
import random
import struct
import sys
import tempfile

NAN = float("nan")
INF = float("inf")
OUT_OF_RANGE = 1.0e11
# Every plug-in returns this one NaN, the positive quiet NaN without payload, for every NaN
# result; the tables write a NaN result with its bits, nan(0x7ff8000000000000).
CANONICAL_NAN_BITS = 0x7ff8000000000000
PROJECTS = ["Kreisverkehr_4armig", "Kreisverkehr_3armig", "Akcelik_ZWert3_UserVDF",
            "RvL_3armig", "RvL_4armig"]
INPUTS = ["capacity", "baseTime", "volume", "integerValue", "periodLength", "delayParameter",
          "volumeDivisor"]
HEADER = ("# capacity baseTime volume integerValue periodLength delayParameter volumeDivisor "
          "expected\n")
ROWS_PER_PLUGIN = 5000
SEED = 20240611

# --- IEEE double operations Python does not give as they stand ---------------------------------


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def canonical(calc):
    """calc with every NaN result replaced by the canonical NaN."""
    def result(*inputs):
        v = calc(*inputs)
        return from_bits(CANONICAL_NAN_BITS) if math.isnan(v) else v
    return result


def div(a, b):
    try:
        return a / b
    except ZeroDivisionError:
        if math.isnan(a) or a == 0.0:
            return NAN
        return math.copysign(INF, math.copysign(1.0, a) * math.copysign(1.0, b))


def sqrt(v):
    if math.isnan(v) or v < 0.0:
        return NAN
    return v if math.isinf(v) else math.sqrt(v)


EXP_CONTEXT = decimal.Context(prec=80, Emin=-999999, Emax=999999)


def exp(x):
    """e^x rounded once to the nearest double."""
    if math.isnan(x):
        return NAN
    if x > 710.0:
        return INF
    if x < -746.0:
        return 0.0
    return float(EXP_CONTEXT.exp(decimal.Decimal(x)))


# --- the five functions -------------------------------------------------------------------------


def delay(x, Q, T, J, t0):
    d = x - 1.0
    s = d * d
    n = (J * 8.0) * x
    m = Q * T
    r = div(n, m)
    v = r + s
    root = sqrt(v)
    a = root + d
    w = T * 900.0
    b = a * w
    return b + t0


def entry_capacity(qc, D):
    if D <= 22:
        e = exp(div(qc, -3600.0) * 0.65)
        return e * div((1.0 - div(qc * 2.5, 3600.0)) * 3600.0, 3.1)
    d = float(D)
    a = 8.27 / d
    Delta = (18.61 / d) + 1.57
    tf = a + 2.84
    tc = a + 3.86
    e = exp(((tc - (tf * 0.5)) - Delta) * div(qc, -3600.0))
    return e * div((1.0 - div(Delta * qc, 3600.0)) * 3600.0, tf)


def roundabout(arms, share):
    def calc(capacity, baseTime, volume, D, T, J, divisor):
        if divisor <= 0.0 or D < 13 or D > 40:
            return OUT_OF_RANGE
        qc = volume * share
        C = entry_capacity(qc, D)
        if C <= 0.0:  # the conflicting flow has used up the entry
            return OUT_OF_RANGE
        x = div(volume, (C * arms) * divisor)
        return delay(x, C, T, J, baseTime)
    return calc


SHARE_4 = 0.2875
SHARE_3 = 0.15 / 3.0  # the double just below 0.05


def akcelik(capacity, baseTime, volume, Q, T, J, divisor):
    if capacity <= 0.0 or divisor <= 0.0:
        return OUT_OF_RANGE
    x = div(volume, capacity * divisor)
    return delay(x, float(Q), T, J, baseTime)


def rvl_3armig(capacity, baseTime, volume, Q, T, J, divisor):
    if divisor <= 0.0:
        return OUT_OF_RANGE
    x = div(volume, divisor)
    if x <= 600.0:
        return exp(x * 0.0011) * 5.1936
    return exp(x * 0.0012) * 4.9373


RVL4_SWITCH = math.sqrt(1191.1240382809774) + 576.0273972602739


def rvl_4armig(capacity, baseTime, volume, Q, T, J, divisor):
    if divisor <= 0.0:
        return OUT_OF_RANGE
    x = div(volume, divisor)
    if x <= RVL4_SWITCH and x > 320.0:
        return ((x * 3.5e-05) * x - x * 0.0224) + 11.773
    if x <= 320.0:
        return 8.189
    return ((x * 0.000108) * x - x * 0.1065) + 35.908


CALC = {
    "Kreisverkehr_4armig": canonical(roundabout(4.0, SHARE_4)),
    "Kreisverkehr_3armig": canonical(roundabout(3.0, SHARE_3)),
    "Akcelik_ZWert3_UserVDF": canonical(akcelik),
    "RvL_3armig": canonical(rvl_3armig),
    "RvL_4armig": canonical(rvl_4armig),
}

# --- the same formulas in groupings that look equal and round differently ----------------------
# Each maps inputs to a result; points where one differs from the binding grouping go into
# exact.txt, so that a plug-in written in that grouping fails there.


def delay_unsplit_period(x, Q, T, J, t0):  # a * T * 900 instead of a * (T * 900)
    d = x - 1.0
    root = sqrt(div((J * 8.0) * x, Q * T) + d * d)
    return ((root + d) * T) * 900.0 + t0


def delay_joined_ratio(x, Q, T, J, t0):  # 8 J x / Q / T instead of 8 J x / (Q T)
    d = x - 1.0
    root = sqrt(div(div((J * 8.0) * x, Q), T) + d * d)
    return (root + d) * (T * 900.0) + t0


def roundabout_variant(arms, share, capacity_fn=entry_capacity, delay_fn=delay):
    def calc(capacity, baseTime, volume, D, T, J, divisor):
        if divisor <= 0.0 or D < 13 or D > 40:
            return OUT_OF_RANGE
        qc = volume * share
        C = capacity_fn(qc, D)
        if C <= 0.0:
            return OUT_OF_RANGE
        return delay_fn(div(volume, (C * arms) * divisor), C, T, J, baseTime)
    return calc


def capacity_folded_bracket(qc, D):  # (3600 - Delta qc) / tf
    if D <= 22:
        return exp(div(qc, -3600.0) * 0.65) * div(3600.0 - 2.5 * qc, 3.1)
    d = float(D)
    a = 8.27 / d
    Delta = (18.61 / d) + 1.57
    tf = a + 2.84
    e = exp(((a + 3.86 - (tf * 0.5)) - Delta) * div(qc, -3600.0))
    return e * div(3600.0 - Delta * qc, tf)


def capacity_exponent_order(qc, D):  # (g qc) / -3600 instead of g (qc / -3600)
    if D <= 22:
        return exp(div(qc * 0.65, -3600.0)) * div((1.0 - div(qc * 2.5, 3600.0)) * 3600.0, 3.1)
    d = float(D)
    a = 8.27 / d
    Delta = (18.61 / d) + 1.57
    tf = a + 2.84
    e = exp(div(((a + 3.86 - (tf * 0.5)) - Delta) * qc, -3600.0))
    return e * div((1.0 - div(Delta * qc, 3600.0)) * 3600.0, tf)


def akcelik_variant(chained_saturation=False, delay_fn=delay):
    def calc(capacity, baseTime, volume, Q, T, J, divisor):
        if capacity <= 0.0 or divisor <= 0.0:
            return OUT_OF_RANGE
        x = div(div(volume, capacity), divisor) if chained_saturation else \
            div(volume, capacity * divisor)
        return delay_fn(x, float(Q), T, J, baseTime)
    return calc


def rvl_4armig_horner(capacity, baseTime, volume, Q, T, J, divisor):
    if divisor <= 0.0:
        return OUT_OF_RANGE
    x = div(volume, divisor)
    if x <= RVL4_SWITCH and x > 320.0:
        return x * (3.5e-05 * x - 0.0224) + 11.773
    if x <= 320.0:
        return 8.189
    return x * (0.000108 * x - 0.1065) + 35.908


def rvl_3armig_rate_first(capacity, baseTime, volume, Q, T, J, divisor):
    if divisor <= 0.0:
        return OUT_OF_RANGE
    x = div(volume, divisor)
    if x <= 600.0:
        return exp(div(volume * 0.0011, divisor)) * 5.1936
    return exp(div(volume * 0.0012, divisor)) * 4.9373


GROUPINGS = [
    ("Kreisverkehr_4armig", "the period factored as a * T * 900",
     roundabout_variant(4.0, SHARE_4, delay_fn=delay_unsplit_period)),
    ("Kreisverkehr_3armig", "the share 0.05 instead of 0.15 / 3", roundabout(3.0, 0.05)),
    ("Kreisverkehr_4armig", "the bracket folded as (3600 - Delta qc) / tf",
     roundabout_variant(4.0, SHARE_4, capacity_folded_bracket)),
    ("Kreisverkehr_3armig", "the bracket folded as (3600 - Delta qc) / tf",
     roundabout_variant(3.0, SHARE_3, capacity_folded_bracket)),
    ("Kreisverkehr_4armig", "the exponent as (g qc) / -3600",
     roundabout_variant(4.0, SHARE_4, capacity_exponent_order)),
    ("Kreisverkehr_3armig", "the exponent as (g qc) / -3600",
     roundabout_variant(3.0, SHARE_3, capacity_exponent_order)),
    ("Akcelik_ZWert3_UserVDF", "the saturation as volume / capacity / volumeDivisor",
     akcelik_variant(chained_saturation=True)),
    ("Akcelik_ZWert3_UserVDF", "the period factored as a * T * 900",
     akcelik_variant(delay_fn=delay_unsplit_period)),
    ("Akcelik_ZWert3_UserVDF", "the root's ratio as 8 J x / Q / T",
     akcelik_variant(delay_fn=delay_joined_ratio)),
    ("RvL_3armig", "the rate applied before the division by volumeDivisor",
     rvl_3armig_rate_first),
    ("RvL_4armig", "the quadratics in Horner form", rvl_4armig_horner),
]

# --- table text ---------------------------------------------------------------------------------


def hexfloat(v):
    """%a-style text, trailing zero digits dropped; strtod reads it back exactly."""
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    mantissa, exponent = v.hex().split("p")
    mantissa = mantissa.rstrip("0").rstrip(".")
    return mantissa + "p" + exponent


def result_text(v):
    """A result: hexfloat, and a NaN with its bits."""
    return "nan(0x%016x)" % bits(v) if math.isnan(v) else hexfloat(v)


def number(text):
    if text.startswith("nan(0x") and text.endswith(")"):
        return from_bits(int(text[4:-1], 16))
    return float.fromhex(text) if "0x" in text.lower() else float(text)


def same(a, b):
    """Bit equality: the bits of a NaN and the sign of zero count."""
    return bits(a) == bits(b)


def ten_digits(v):
    return "%.9e" % v


def row_text(project, inputs, result, note=""):
    cells = [hexfloat(v) if i != 3 else str(v) for i, v in enumerate(inputs)]
    text = (project + " " if project else "") + " ".join(cells) + " " + result_text(result)
    return text + ("  # " + note if note else "") + "\n"


def read_cases(path):
    """Yields (line number, project, inputs, expected text, note)."""
    with open(path) as f:
        for number_, line in enumerate(f, 1):
            text, _, note = line.partition("#")
            cells = text.split()
            if not cells:
                continue
            if len(cells) != 9 or cells[0] not in CALC:
                sys.exit("%s:%d: want a project and eight numbers" % (path, number_))
            inputs = [number(c) if i != 3 else int(c) for i, c in enumerate(cells[1:8])]
            yield number_, cells[0], inputs, cells[8], note.strip()


def check_documented(path):
    """Every documented result agrees with the reference, in the digits it gives."""
    failures = 0
    for line, project, inputs, wanted, note in read_cases(path):
        got = CALC[project](*inputs)
        value = number(wanted)
        if math.isnan(value) and not wanted.startswith("nan(0x"):
            sys.exit("%s:%d: write a NaN result with its bits, nan(0x...)" % (path, line))
        if "0x" in wanted.lower() or wanted.lower() in ("inf", "-inf"):
            ok = same(got, value)
        else:
            ok = not math.isnan(got) and ten_digits(got) == ten_digits(value)
        if not ok:
            failures += 1
            print("%s:%d: %s documented %s, reference %s (%s)"
                  % (path, line, project, wanted, result_text(got), repr(got)), file=sys.stderr)
    # Entry capacities as documented, for a volume of 1000 (not visible through Calc alone).
    documented_capacity = [(20, "882.4195940", "1110.893437"), (23, "894.0256018", "1084.343545"),
                           (30, "924.2863210", "1114.287431"), (40, "950.1840128", "1140.112030")]
    for D, c4, c3 in documented_capacity:
        for share, wanted in ((SHARE_4, c4), (SHARE_3, c3)):
            got = entry_capacity(1000.0 * share, D)
            if ten_digits(got) != ten_digits(float(wanted)):
                failures += 1
                print("entry capacity D %d share %r: documented %s, reference %r"
                      % (D, share, wanted, got), file=sys.stderr)
    if failures:
        sys.exit("%d documented results disagree with the reference" % failures)


# --- inputs -------------------------------------------------------------------------------------

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
SPECIAL = [0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 5e-324, -5e-324, 2.2250738585072014e-308,
           2.225073858507201e-308, 1e-300, 1e300, 1.7976931348623157e308, -1.7976931348623157e308,
           INF, -INF, NAN]
SPECIAL_INT = [0, 1, -1, 12, 13, 22, 23, 40, 41, -20, 20, 1800, INT32_MIN, INT32_MAX]
# Values for the positions a plug-in does not read: short to write, and far from anything read.
UNREAD = [0.0, NAN, -INF, INF, -0.0, 1e300, -1.0, 5e-324]


def neighbours(v, k):
    """v and the k doubles on each side of it."""
    out, lo, hi = [v], v, v
    for _ in range(k):
        lo, hi = math.nextafter(lo, -INF), math.nextafter(hi, INF)
        out += [lo, hi]
    return out


def first_true(predicate, lo, hi):
    """The least double in (lo, hi] with predicate true, for a predicate false at lo, true at hi
    and monotone between them (both positive)."""
    a, b = bits(lo), bits(hi)
    while b - a > 1:
        m = (a + b) // 2
        if predicate(from_bits(m)):
            b = m
        else:
            a = m
    return from_bits(b)


class Inputs:
    """Collects the input rows of one plug-in, in order, without repeats."""

    def __init__(self, project, base, rng):
        self.project, self.base, self.rng, self.rows, self.seen = project, base, rng, [], set()

    def add(self, **changes):
        row = list(self.base)
        for name, v in changes.items():
            row[INPUTS.index(name)] = v
        key = tuple(hexfloat(v) if isinstance(v, float) else v for v in row)
        if key not in self.seen:
            self.seen.add(key)
            self.rows.append(row)

    def unread(self, row, reads):
        """Fills the positions the plug-in does not read with values that vary by row."""
        for i, name in enumerate(INPUTS):
            if name not in reads:
                row[i] = pick(self.rng, SPECIAL_INT if i == 3 else UNREAD)
        return row


def uniform(rng, lo, hi):
    return lo + (hi - lo) * rng.random()


def log_uniform(rng, lo, hi):
    return math.exp(uniform(rng, math.log(lo), math.log(hi)))


def pick(rng, values):
    return values[int(rng.random() * len(values))]


def roundabout_inputs(project, share, rng):
    base = [0.0, 10.0, 1000.0, 20, 0.25, 0.5, 1.0]
    t = Inputs(project, base, rng)
    for D in list(range(-2, 46)) + [INT32_MIN, INT32_MIN + 1, INT32_MAX, -20, 1800]:
        for volume in (0.0, 500.0, 1000.0, 3000.0, -100.0):
            t.add(integerValue=D, volume=volume)
    for name in ("capacity", "baseTime", "volume", "periodLength", "delayParameter",
                 "volumeDivisor"):
        for v in SPECIAL:
            for D in (20, 30):
                t.add(**{name: v, "integerValue": D})
    # The zero of C: qc = 1440 for 13 to 22, 3600 / Delta above; C <= 0 is out of range.
    for D in range(13, 41):
        zero = first_true(lambda v: entry_capacity(v * share, D) <= 0.0, 1.0, 1e9)
        for v in neighbours(zero, 3):
            for divisor in (1.0, 2.0):
                t.add(integerValue=D, volume=v, volumeDivisor=divisor)
    for v in neighbours(1440.0 / share, 2) + neighbours(-1440.0 / share, 1):
        t.add(volume=v)
    for _ in range(ROWS_PER_PLUGIN - len(t.rows) - 400):
        volume = (uniform(rng, 0.0, 1.25 * 1440.0 / share) if rng.random() < 0.7
                  else pick(rng, [-1.0, 1.0]) * log_uniform(rng, 1e-3, 1e7))
        t.add(volume=volume, integerValue=13 + int(rng.random() * 28),
              volumeDivisor=pick(rng, [1.0, 1.0, 2.0, uniform(rng, 0.05, 5.0)]),
              periodLength=pick(rng, [0.25, 1.0, uniform(rng, 0.01, 4.0)]),
              delayParameter=pick(rng, [0.5, 1.0, uniform(rng, 0.0, 2.0)]),
              baseTime=pick(rng, [0.0, 10.0, uniform(rng, 0.0, 120.0)]),
              capacity=pick(rng, UNREAD))
    while len(t.rows) < ROWS_PER_PLUGIN:  # specials in random places
        row = [pick(rng, SPECIAL + [uniform(rng, 0.0, 4000.0)]) for _ in INPUTS]
        row[3] = pick(rng, SPECIAL_INT + [13 + int(rng.random() * 28)] * 6)
        t.add(**dict(zip(INPUTS, row)))
    return t.rows


def akcelik_inputs(rng):
    base = [1000.0, 10.0, 500.0, 1000, 0.25, 0.5, 1.0]
    t = Inputs("Akcelik_ZWert3_UserVDF", base, rng)
    for name in INPUTS:
        for v in (SPECIAL_INT if name == "integerValue" else SPECIAL):
            t.add(**{name: v})
    for a in SPECIAL:  # the two domain tests together, NaN among them
        for b in SPECIAL:
            t.add(capacity=a, volumeDivisor=b)
    for e in range(-170, -130, 2):  # (x - 1)^2 overflows once x passes about 1.34e154
        t.add(capacity=10.0 ** e)
    for v in neighbours(1000.0, 2):  # x = 1
        t.add(volume=v)
    while len(t.rows) < ROWS_PER_PLUGIN - 500:
        capacity = log_uniform(rng, 50.0, 8000.0)
        t.add(capacity=capacity, volume=uniform(rng, 0.0, 2.5) * capacity,
              integerValue=1 + int(rng.random() * 8000),
              volumeDivisor=pick(rng, [1.0, 2.0, uniform(rng, 0.1, 4.0)]),
              periodLength=pick(rng, [0.25, 1.0, uniform(rng, 0.01, 4.0)]),
              delayParameter=pick(rng, [0.5, 0.1, uniform(rng, 0.0, 2.0)]),
              baseTime=pick(rng, [0.0, 10.0, uniform(rng, 0.0, 120.0)]))
    while len(t.rows) < ROWS_PER_PLUGIN:
        row = [pick(rng, SPECIAL + [uniform(rng, 0.0, 3000.0)] * 4) for _ in INPUTS]
        row[3] = pick(rng, SPECIAL_INT + [1 + int(rng.random() * 4000)] * 6)
        t.add(**dict(zip(INPUTS, row)))
    return t.rows


def rvl_inputs(project, switches, spread, rng):
    base = [0.0, 0.0, 100.0, 0, 0.0, 0.0, 1.0]
    t = Inputs(project, base, rng)
    for v in SPECIAL:
        t.add(volume=v)
        t.add(volumeDivisor=v)
        for w in (0.0, -0.0, -1.0, NAN, INF):
            t.add(volume=v, volumeDivisor=w)
    for s in switches:
        for x in neighbours(s, 4):
            for divisor in (1.0, 2.0, 3.0, 0.1):
                t.add(volume=x * divisor, volumeDivisor=divisor)
                t.add(volume=x, volumeDivisor=divisor)
    for lo, hi in spread:
        for _ in range(ROWS_PER_PLUGIN // (2 * len(spread))):
            t.add(volume=uniform(rng, lo, hi))
    while len(t.rows) < ROWS_PER_PLUGIN:
        divisor = pick(rng, [1.0, 2.0, log_uniform(rng, 1e-3, 1e3)])
        lo, hi = pick(rng, spread)
        t.add(volume=uniform(rng, lo, hi) * divisor, volumeDivisor=divisor)
    reads = ("volume", "volumeDivisor")
    return [t.unread(row, reads) for row in t.rows]


def rvl_3armig_switches():
    # The largest x with a finite result, where the curve overflows.
    top = first_true(lambda x: math.isinf(rvl_3armig(0, 0, x, 0, 0, 0, 1.0)), 1000.0, 1e6)
    return [600.0, math.log(5.1936 / 4.9373) / 0.0001, top, math.nextafter(top, 0.0)]


def shared_inputs(project, rng):
    if project == "Kreisverkehr_4armig":
        return roundabout_inputs(project, SHARE_4, rng)
    if project == "Kreisverkehr_3armig":
        return roundabout_inputs(project, SHARE_3, rng)
    if project == "Akcelik_ZWert3_UserVDF":
        return akcelik_inputs(rng)
    if project == "RvL_3armig":
        return rvl_inputs(project, rvl_3armig_switches(),
                          [(-2000.0, 0.0), (0.0, 2000.0), (400.0, 700.0), (2000.0, 600000.0)], rng)
    return rvl_inputs(project, [320.0, RVL4_SWITCH, 541.51],
                      [(-500.0, 320.0), (320.0, 620.0), (600.0, 3000.0), (3000.0, 1e7)], rng)


# Volumes and diameters of the 4-arm roundabout where a C library's exp (64-bit MinGW's) was seen to
# round away from the nearest double, so that a build with it instead of the frame's exponential
# returns another result (found by vdfhost compare of such a build).
LIBRARY_EXP_MISSES = [
    ("0x1.2e11fc7b615fep+11", 13),
    ("0x1.a723717b615fep+11", 13),
    ("0x1.ae57b5fb615fep+11", 13),
    ("0x1.e79f34fb615fep+11", 13),
    ("0x1.159770bdb0affp+12", 13),
    ("0x1.1dfe813db0affp+12", 13),
    ("0x1.1e8836fdb0affp+12", 13),
    ("0x1.38c9dafdb0affp+12", 13),
    ("0x1.e763312168f2cp+10", 14),
    ("0x1.0fb87590b4796p+11", 14),
]


def named_points():
    """The switch points with their neighbouring doubles, and the zero of C."""
    out = []
    for v in neighbours(600.0, 1):
        out.append(("RvL_3armig", [0.0, 0.0, v, 0, 0.0, 0.0, 1.0], "switch point 600"))
    for v in neighbours(320.0, 1):
        out.append(("RvL_4armig", [0.0, 0.0, v, 0, 0.0, 0.0, 1.0], "flat limit 320"))
    for v in neighbours(RVL4_SWITCH, 1):
        out.append(("RvL_4armig", [0.0, 0.0, v, 0, 0.0, 0.0, 1.0], "switch point s"))
    for v, D in LIBRARY_EXP_MISSES:
        out.append(("Kreisverkehr_4armig", [1000.0, 10.0, float.fromhex(v), D, 0.25, 0.5, 1.0],
                    "a C library's exp rounds away from the nearest here"))
    for project, share in (("Kreisverkehr_4armig", SHARE_4), ("Kreisverkehr_3armig", SHARE_3)):
        for D in (13, 22, 23, 30, 40):
            zero = first_true(lambda v: entry_capacity(v * share, D) <= 0.0, 1.0, 1e9)
            for v in (math.nextafter(zero, 0.0), zero):
                out.append((project, [0.0, 10.0, v, D, 0.25, 0.5, 1.0],
                            "C %s 0 at D %d" % ("<=" if v == zero else ">", D)))
    return out


def grouping_rows(rng):
    """For each look-alike grouping, up to 8 inputs of the shared kind where it rounds
    differently from the binding one."""
    out = []
    for project, what, variant in GROUPINGS:
        found = 0
        for inputs in shared_inputs(project, random.Random(SEED + 1)):
            if found == 8:
                break
            want = CALC[project](*inputs)
            if math.isfinite(want) and want != OUT_OF_RANGE and not same(variant(*inputs), want):
                out.append((project, inputs, want, "differs from " + what))
                found += 1
        if found == 0:
            sys.exit("no input tells the binding grouping from " + what)
    return out


# --- files --------------------------------------------------------------------------------------


def write_tables(here, out):
    cases = os.path.join(here, "cases.txt")
    check_documented(cases)
    os.makedirs(os.path.join(out, "shared"), exist_ok=True)
    with open(os.path.join(out, "exact.txt"), "w", newline="\n") as f:
        f.write("# Exact results, written by reference.py: the rows of cases.txt (by line) and\n"
                "# points where a look-alike grouping of the formulas rounds differently.\n")
        f.write("# project " + HEADER[2:])
        for line, project, inputs, _, note in read_cases(cases):
            f.write(row_text(project, inputs, CALC[project](*inputs),
                             "cases.txt:%d %s" % (line, note)))
        for project, inputs, note in named_points():
            f.write(row_text(project, inputs, CALC[project](*inputs), note))
        for project, inputs, want, note in grouping_rows(random.Random(SEED)):
            f.write(row_text(project, inputs, CALC[project](*inputs), note))
    for i, project in enumerate(PROJECTS):
        rng = random.Random(SEED + 10 * i)
        with open(os.path.join(out, "shared", project + ".txt"), "w", newline="\n") as f:
            f.write("# %s: exact results, written by reference.py (seed %d).\n" % (project, SEED))
            f.write(HEADER)
            for inputs in shared_inputs(project, rng):
                f.write(row_text("", inputs, CALC[project](*inputs)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if sys.argv[1:] == ["--check"]:
        with tempfile.TemporaryDirectory() as out:
            write_tables(here, out)
            names = ["exact.txt"] + [os.path.join("shared", p + ".txt") for p in PROJECTS]
            stale = [n for n in names if not filecmp.cmp(os.path.join(here, n),
                                                         os.path.join(out, n), shallow=False)]
            if stale:
                sys.exit("not what reference.py writes: " + ", ".join(stale))
        print("tables are current")
    elif sys.argv[1:] == []:
        write_tables(here, here)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
