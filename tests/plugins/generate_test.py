#!/usr/bin/python3
"""The plug-in list's reader (plugins/plugin_model.py) refuses a plug-in list that the tools could not read as written: a
default that is no number as vdfhost reads one, an argument that describes neither the junction
nor the model, a span to explore outside its bounds or missing where the bounds are the 32-bit
limits, a readInputs list that is not Calc's read inputs once each, a column word of exports
that is no argument's or that names two.

    generate_test.py [VDFHOST PLUGIN]   with vdfhost and a plug-in file, every text of the table
                                        is also given to `vdfhost calc PLUGIN --divisor TEXT`
                                        (or --integer) and must be taken or refused alike, but
                                        for the forms only a typed number may take
"""
import math
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "plugins"))
import plugin_model  # noqa: E402

# (text, integer, the value vdfhost reads, or None where it refuses the text)
CASES = [
    ("1000", False, 1000.0), ("0.25", False, 0.25), ("-0", False, -0.0), ("+5", False, 5.0),
    ("1e3", False, 1000.0), ("1E3", False, 1000.0), (".5", False, 0.5), ("5.", False, 5.0),
    ("0x1p-2", False, 0.25), ("0X1P-2", False, 0.25), ("-0x1.8p+1", False, -3.0),
    ("inf", False, math.inf), ("-Infinity", False, -math.inf),
    ("", False, None), (" 1", False, None), ("1 ", False, None), ("1,5", False, None),
    ("1e", False, None), ("0x", False, None), ("+-1", False, None), ("--1", False, None),
    ("1e400", False, None), ("1e-400", False, None), ("0x1p2000", False, None),
    ("abc", False, None), ("1_000", False, None), ("0x+1", False, None), ("infinit", False, None),
    ("20", True, 20), ("+20", True, 20), ("-2147483648", True, -2**31), ("2147483647", True, 2**31 - 1),
    ("2147483648", True, None), ("20.0", True, None), ("+-5", True, None), (" 20", True, None),
    ("0x14", True, None), ("2e1", True, None), ("", True, None),
]


def same(a, b):
    if a is None or b is None:
        return a is b
    return type(a) is type(b) and (a == b and math.copysign(1, a) == math.copysign(1, b))


def check_parser():
    wrong = 0
    for text, integer, want in CASES:
        got = plugin_model.parse_default(text, integer)
        if not same(got, want):
            print(f"parse_default({text!r}, integer={integer}): wanted {want!r}, got {got!r}")
            wrong += 1
    return wrong


def refusal(mutate):
    """The message the reader exits with for the list changed by `mutate`."""
    data = plugin_model.parsed()
    mutate(data)
    try:
        plugin_model.Model(data)
    except SystemExit as e:
        return str(e.code)
    return None


def argument(data, plugin, name):
    p = next(p for p in data["plugins"] if p["id"] == plugin)
    return next(a for a in p["arguments"] if a["argument"] == name)


def set_field(plugin, name, field, value):
    def mutate(data):
        argument(data, plugin, name)[field] = value
    return mutate


REFUSALS = [
    (set_field("KV_4armig", "periodLength", "default", "0,25"),
     "plugins.json: KV_4armig: periodLength: default '0,25' is not a number as vdfhost reads one"),
    (set_field("KV_4armig", "integerValue", "default", "20.0"),
     "plugins.json: KV_4armig: integerValue: default '20.0' is not a 32-bit integer as vdfhost reads one"),
    (set_field("Akcelik_ZWert3", "baseTime", "default", "1e999"),
     "plugins.json: Akcelik_ZWert3: baseTime: default '1e999' is not a number as vdfhost reads one"),
    (set_field("RvL_3armig", "volumeDivisor", "default", "nan"),
     "plugins.json: RvL_3armig: volumeDivisor: default 'nan' is not finite"),
    (set_field("KV_3armig", "integerValue", "default", "41"),
     "plugins.json: KV_3armig: default 41 outside 13..40"),
    (set_field("Akcelik_ZWert3", "capacity", "describes", "node"),
     "plugins.json: Akcelik_ZWert3: capacity: \"describes\" must be \"junction\" or \"model\", not 'node'"),
    (lambda d: argument(d, "Akcelik_ZWert3", "integerValue").pop("explore"),
     "plugins.json: Akcelik_ZWert3: integerValue: an integer with the 32-bit limits as its bounds needs \"explore\""),
    (set_field("Akcelik_ZWert3", "integerValue", "explore", ["5000", "1"]),
     "plugins.json: Akcelik_ZWert3: integerValue: explore ['5000', '1'] is not two integers low < high"),
    (set_field("KV_4armig", "integerValue", "explore", ["10", "30"]),
     "plugins.json: KV_4armig: integerValue: explore ['10', '30'] is not two integers low < high inside 13..40"),
    (lambda d: d["plugins"][2].update(output="TalvoVDF_Akcelik"),
     "plugins.json: Akcelik_ZWert3: \"output\" is always TalvoVDF_<project>; drop it"),
    (set_field("KV_4armig", "integerValue", "fitFrom", "13"),
     "plugins.json: KV_4armig: integerValue: fitFrom '13' is not a number bounding a double"),
    (set_field("KV_4armig", "periodLength", "fitAbove", "zero"),
     "plugins.json: KV_4armig: periodLength: fitAbove 'zero' is not a number bounding a double"),
    (set_field("KV_4armig", "periodLength", "fitFrom", "0"),
     "plugins.json: KV_4armig: periodLength: fitAbove or fitFrom, not both"),
    (lambda d: d["readInputs"].pop(), "plugins.json: readInputs ['volume', 'volumeDivisor', "
     "'integerValue', 'capacity', 'baseTime', 'periodLength'] is not Calc's read inputs"),
    # An export's word for a column belongs to one argument, which it must not name otherwise.
    (lambda d: d["columnWords"].update(Durchmesser=["D"]),
     "plugins.json: columnWords: 'Durchmesser' is no plug-in's name for an argument"),
    (lambda d: d["columnWords"]["T"].append("Belastung"),
     "plugins.json: columnWords: T: 'Belastung' names another argument too"),
    (lambda d: d["columnWords"]["volume"].append("diameter"),
     "plugins.json: columnWords: volume: 'diameter' names another argument too"),
    (lambda d: d["columnWords"]["volume"].append(" Menge"),
     "plugins.json: columnWords: volume: ' Menge' is not a column name"),
]


def check_refusals():
    wrong = 0
    for mutate, want in REFUSALS + [(lambda d: None, None)]:
        got = refusal(mutate)
        if (want is None) != (got is None) or (want and not got.startswith(want)):
            print(f"wanted the refusal {want!r}, got {got!r}")
            wrong += 1
    return wrong


# Texts the list refuses, as it holds each number in the one form C++ and Python read as it
# stands, but an option takes, as a number a modeller types alone is read: blanks around it, a
# decimal comma that can only be one, a whole number written as a decimal, a hex float or with
# an exponent for an integer.
TYPED_ONLY = {(" 1", False), ("1 ", False), ("1,5", False), ("20.0", True), (" 20", True),
              ("0x14", True), ("2e1", True)}


def check_against_vdfhost(vdfhost, plugin):
    """The same texts through vdfhost's options: what the list takes is taken (exit 0), what it
    refuses is refused (exit 2) but for the typed forms above."""
    wrong = 0
    for text, integer, want in CASES:
        option = "--integer" if integer else "--divisor"
        done = subprocess.run([vdfhost, "calc", plugin, "--volume", "1", f"{option}={text}"],
                              capture_output=True, text=True)
        if done.returncode != (2 if want is None and (text, integer) not in TYPED_ONLY else 0):
            print(f"vdfhost calc {option}={text!r}: exit {done.returncode}, the generator "
                  f"{'refuses' if want is None else 'takes'} it: {done.stderr.strip()}")
            wrong += 1
    return wrong


def test_parser():  # pytest tests/plugins
    assert check_parser() == 0


def test_refusals():
    assert check_refusals() == 0


def main(argv):
    wrong = check_parser() + check_refusals()
    count = len(CASES) + len(REFUSALS) + 1
    if len(argv) == 3:
        wrong += check_against_vdfhost(argv[1], argv[2])
        count += len(CASES)
    print(f"generate_test: {count} checks, {wrong} wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
