#!/usr/bin/env python3
"""Writes junctions.csv beside this script: 1,200 junctions of a made-up town, one row each, for
`vdfhost table` with all five plug-ins (the plugin column names each row's). The inputs are
drawn from a fixed seed within the usual ranges of docs/modelling.md, plus a few rows that show
every status a result can get.

    make_examples.py           rewrite junctions.csv
    make_examples.py --check   exit 1 when junctions.csv is not what it would write
"""
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROWS = 1200
SEED = 1202
COLUMNS = ["node", "name", "plugin", "volume", "diameter", "capacity", "Q"]
STREETS = ["Mühlenweg", "Hauptstraße", "Am Markt", "Bahnhofstraße", "Lindenallee", "Ringstraße",
           "Hafenweg", "Kirchplatz", "Schulstraße", "Gartenweg"]

# Rows that show each status: (plugin, volume, diameter, capacity, Q, what it shows).
SHOWCASES = [
    ("KV_4armig", "1000", "41", "", "", "a diameter outside 13 to 40: out_of_range"),
    ("KV_4armig", "5008.69565", "20", "", "", "the entry capacity almost used up: above_out_of_range"),
    ("KV_4armig", "6000", "20", "", "", "beyond the zero of the entry capacity: out_of_range"),
    ("KV_3armig", "-100", "30", "", "", "a negative volume: below_base_time"),
    ("Akcelik_ZWert3", "500", "", "1000", "0", "Q 0: infinite"),
    ("Akcelik_ZWert3", "0", "", "1000", "0", "Q 0 and no volume: nan"),
    ("Akcelik_ZWert3", "500", "", "0", "1000", "capacity 0: out_of_range"),
    ("Akcelik_ZWert3", "500", "", "1000", "-1000", "a negative Q: below_base_time"),
    ("RvL_3armig", "600", "", "", "", "the last volume of the lower piece"),
    ("RvL_4armig", "610.5400621571054", "", "", "", "the switch point s"),
]


def draw(r, plugin):
    """volume, diameter, capacity, Q as text for one ordinary junction."""
    if plugin == "KV_4armig":
        return f"{r.uniform(100, 4200):.0f}", str(r.randint(13, 40)), "", ""
    if plugin == "KV_3armig":
        return f"{r.uniform(100, 3000):.0f}", str(r.randint(13, 40)), "", ""
    if plugin == "Akcelik_ZWert3":
        capacity = r.choice([600, 800, 900, 1200, 1500, 1800])
        return f"{r.uniform(0.1, 1.2) * capacity:.1f}", "", str(capacity), str(capacity)
    return f"{r.uniform(0, 1100):.1f}", "", "", ""


def rows():
    r = random.Random(SEED)
    plugins = ["KV_4armig", "KV_3armig", "Akcelik_ZWert3", "RvL_3armig", "RvL_4armig"]
    out = [",".join(COLUMNS)]
    for i in range(ROWS - len(SHOWCASES)):
        plugin = plugins[r.randrange(len(plugins))]
        name = f"{r.choice(STREETS)} / {r.choice(STREETS)}"
        out.append(",".join([str(1001 + i), f'"{name}"', plugin, *draw(r, plugin)]))
    for k, (plugin, volume, diameter, capacity, q, what) in enumerate(SHOWCASES):
        out.append(",".join([str(9001 + k), f'"{what}"', plugin, volume, diameter, capacity, q]))
    return "\n".join(out) + "\n"


def main(argv):
    path = HERE / "junctions.csv"
    if argv[1:] == ["--check"]:
        if not path.exists() or path.read_text(encoding="utf-8") != rows():
            print(f"{path.name} is not what {pathlib.Path(__file__).name} writes; run it", file=sys.stderr)
            return 1
        return 0
    if argv[1:]:
        sys.exit(__doc__)
    path.write_text(rows(), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
