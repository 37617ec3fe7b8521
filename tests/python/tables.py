"""The conformance tables (tests/conformance/data, written by reference.py) as columns.

A number is a hex float, a decimal, inf, -inf, nan, or nan(0x...) with its bits. An expected
nan(0x...) is compared bit for bit; a bare expected nan, written before the tables recorded NaN
bits, stands for any NaN.
"""
import pathlib
import struct

DATA = pathlib.Path(__file__).resolve().parents[1] / "conformance" / "data"
INPUTS = ["capacity", "baseTime", "volume", "integerValue", "periodLength", "delayParameter",
          "volumeDivisor"]
ANY_NAN = "any NaN"


def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def number(text):
    if text.startswith("nan("):
        return double_of(int(text[4:-1], 16))
    if text in ("nan", "inf", "-inf"):
        return float(text)
    return float.fromhex(text) if "0x" in text else float(text)


def expected_bits(text):
    return ANY_NAN if text == "nan" else bits_of(number(text))


class Table:
    """Rows of one plug-in: where (file:line), columns by Calc's names, expected bits."""

    def __init__(self):
        self.where, self.expected = [], []
        self.columns = {name: [] for name in INPUTS}

    def add(self, where, cells):
        for name, text in zip(INPUTS, cells[:7]):
            self.columns[name].append(int(text) if name == "integerValue" else number(text))
        self.expected.append(expected_bits(cells[7]))
        self.where.append(where)


def read(project):
    """exact.txt's rows for project, then shared/<project>.txt."""
    table = Table()
    for path, has_project in ((DATA / "exact.txt", True), (DATA / "shared" / f"{project}.txt", False)):
        for n, line in enumerate(path.read_text().splitlines(), 1):
            cells = line.split("#", 1)[0].split()
            if not cells:
                continue
            if has_project:
                if cells[0] != project:
                    continue
                cells = cells[1:]
            assert len(cells) == 8, f"{path.name}:{n}: {len(cells)} cells"
            table.add(f"{path.name}:{n}", cells)
    assert table.where, f"no rows for {project}"
    return table


def check(table, got, rows=None):
    """Fails naming every row (up to ten) whose result in got (a float64 array) is not the
    expected one; rows maps got's elements to table rows (default: the same order)."""
    import numpy as np
    rows = np.arange(len(table.expected)) if rows is None else np.asarray(rows)
    got = np.ascontiguousarray(got, dtype=np.float64).reshape(-1)
    assert got.shape == rows.shape, (got.shape, rows.shape)
    want = [table.expected[i] for i in rows]
    any_nan = np.array([w == ANY_NAN for w in want], dtype=bool)
    want_bits = np.array([0 if w == ANY_NAN else w for w in want], dtype=np.uint64)
    bad = np.flatnonzero((got.view(np.uint64) != want_bits) & ~(any_nan & np.isnan(got)))
    messages = []
    for k in bad[:10]:
        w, g = want[k], int(got.view(np.uint64)[k])
        shown = w if w == ANY_NAN else f"{double_of(w).hex()} ({w:#018x})"
        messages.append(f"{table.where[rows[k]]}: wanted {shown}, got {double_of(g).hex()} ({g:#018x})")
    assert not messages, f"{len(bad)} of {len(rows)} results differ:\n" + "\n".join(messages)
