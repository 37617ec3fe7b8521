#!/usr/bin/python3
"""Host exports for `vdfhost table --expect`: the 4-arm roundabout's results as a host would show
them for a few nodes, computed here from tests/conformance/data/reference.py, once wired right
and once with each mix-up the check is there to name.

    expect_tables.py --write    write data/expect/
    expect_tables.py --check    exit 1, naming each file, when one is not what it writes

right.csv         every result printed in full (the shortest text of the double), decimal point
three-decimals    a German export: semicolons, decimal commas, results with 3 decimals
swapped.csv       the host fed the diameter as the volume and the volume as the diameter
shifted.csv       the host fed the volume one position off: Calc read 0 at its position 9
wrong-row.csv     right.csv with line 3's result printed with 3 decimals, the last one 1 too high
rounded.csv       volumes with decimals, the host fed the diameter as the volume and the volume
                  rounded to the nearest whole number as the diameter: 1e11 in every row
truncated.csv     the same with the volume truncated, and a last row whose volume truncated is a
                  diameter (35.7: 35), so that only truncation gives its result
rounded-comma.csv rounded.csv as a German export writes it: 1812,4 and 100000000000,000
no-period.csv     the host left periodLength unwired (0): NaN in every row
"""
import math
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data" / "expect"
sys.path.insert(0, str(HERE.parents[1] / "tests" / "conformance" / "data"))
import reference  # noqa: E402

# (node, volume, diameter); the last row's volume is a diameter too, so that its swap gives a
# result of its own and not only the out-of-range value.
NODES = [(1, 1800, 28), (2, 1000, 20), (3, 2500, 35), (4, 600, 13), (5, 35, 20)]
# Volumes with decimals, none halfway between two whole numbers; each rounded or truncated is
# far beyond the largest diameter (40), so Calc answers 1e11 either way.
FRACTIONAL = [(1, 1812.4, 28), (2, 2094.6, 35), (3, 987.3, 20), (4, 615.8, 13), (5, 1250.2, 23)]


def kv4(volume, diameter, T=0.25):
    """The 4-arm roundabout with the plug-in list's defaults for t0, J and the divisor."""
    return reference.CALC["Kreisverkehr_4armig"](1000.0, 10.0, volume, diameter, T, 0.5, 1.0)


def swapped(into_integer, nodes):
    """Rows as a host shows them that fed Calc the diameter as the volume and the volume,
    converted by `into_integer`, as the diameter."""
    return [(str(n), repr(v), str(d), repr(kv4(float(d), into_integer(v)))) for n, v, d in nodes]


def as_german(rows):
    """Rows with decimal commas and the host's result with 3 decimals, as a German export."""
    return [(n, v.replace(".", ","), d, f"{float(h):.3f}".replace(".", ",")) for n, v, d, h in rows]


def table(rows, delimiter=",", header=("node", "volume", "diameter", "host")):
    return (delimiter.join(header) + "\n" + "".join(delimiter.join(r) + "\n" for r in rows)).encode()


def files():
    full = [(str(n), str(v), str(d), repr(kv4(v, d))) for n, v, d in NODES]
    german = [(str(n), str(v), str(d), "0,25", f"{kv4(v, d):.3f}".replace(".", ","))
              for n, v, d in NODES]
    off = list(full)
    off[1] = off[1][:3] + (f"{kv4(NODES[1][1], NODES[1][2]) + 0.001:.3f}",)
    return {
        "right.csv": table(full),
        "three-decimals.csv": table(german, ";", ("Knoten", "volume", "diameter", "T", "Widerstand")),
        "swapped.csv": table([(str(n), str(v), str(d), repr(kv4(d, v))) for n, v, d in NODES]),
        "shifted.csv": table([(str(n), str(v), str(d), repr(kv4(0.0, d))) for n, v, d in NODES]),
        "wrong-row.csv": table(off),
        "rounded.csv": table(swapped(round, FRACTIONAL)),
        "truncated.csv": table(swapped(math.trunc, FRACTIONAL + [(6, 35.7, 20)])),
        "rounded-comma.csv": table(as_german(swapped(round, FRACTIONAL)), ";",
                                   ("Knoten", "volume", "diameter", "Widerstand")),
        "no-period.csv": table([(str(n), str(v), str(d), repr(kv4(v, d, 0.0))) for n, v, d in NODES]),
    }


def main(argv):
    if argv[1:] == ["--write"]:
        DATA.mkdir(parents=True, exist_ok=True)
        for name, data in files().items():
            (DATA / name).write_bytes(data)
        return 0
    if argv[1:] == ["--check"]:
        wanted = files()
        present = {p.name for p in DATA.iterdir()} if DATA.is_dir() else set()
        wrong = [f"{n}: not written by expect_tables.py" for n in sorted(present - set(wanted))]
        wrong += [f"{n}: not what expect_tables.py writes" for n, d in wanted.items()
                  if not (DATA / n).is_file() or (DATA / n).read_bytes() != d]
        for w in wrong:
            print(w)
        return 1 if wrong else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
