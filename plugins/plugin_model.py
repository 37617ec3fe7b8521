"""The plug-in list as every script reads it: plugins/plugins.json and Calc's positions from
common/talvo_vdf.h, each file read once and checked once, handed out as one Model.

    import plugin_model          (with this folder, plugins/, on sys.path)
    model = plugin_model.load()  the checked list; every later call returns the same Model

A plug-in's row holds what plugins.json writes, and what is derived from it: "output", the file
name without x64 and extension, is always TalvoVDF_<project>; each argument's "type" (its C type
in Calc) and "value" (its default as vdfhost reads it).

Every argument the list names must be one of the positions Calc reads, as common/talvo_vdf.h
declares them, and describe the junction or the model; a default must be a number as vdfhost reads
one (parse_default: a double, or for integerValue a 32-bit integer inside its bounds). A fault
exits naming plugins.json, the plug-in and the value.
"""
import functools
import json
import math
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
LIST = HERE / "plugins.json"
HEADER = ROOT / "common" / "talvo_vdf.h"


@functools.cache
def header_text():
    return HEADER.read_text()


def calc_positions():
    """Calc's nineteen positions in order: (C type, name), the name empty where it is unread."""
    block = header_text().split("#define TALVO_CALC_PARAMS", 1)[1].split("\n\n", 1)[0]
    block = re.sub(r"/\*.*?\*/|\\\n", " ", block, flags=re.S)
    positions = []
    for item in block.split(","):
        m = re.fullmatch(r"\s*(?:TALVO_UNUSED\s+)?(double|int32_t)\s*(\w*)\s*", item)
        if not m:
            sys.exit(f"common/talvo_vdf.h: TALVO_CALC_PARAMS: cannot read {item.strip()!r}")
        positions.append((m.group(1), m.group(2)))
    return positions


def read_arguments():
    """The read positions of Calc, in order, with their C types."""
    return [(ctype, name) for ctype, name in calc_positions() if name]


def header_define(name):
    """The value of a #define of common/talvo_vdf.h, as text."""
    return re.search(rf"^#define {name} (\S+)$", header_text(), re.M).group(1)


# A number as vdfhost reads one (ParseDouble and ParseInt32): an optional sign, then inf,
# infinity or nan in any case, a decimal or a hex float with 0x; the whole text, no blanks; a
# 32-bit integer is an optional + or -, then digits.
DECIMAL = re.compile(r"(\d+\.?\d*|\.\d+)(e[+-]?\d+)?")
HEX = re.compile(r"0x([0-9a-f]+\.?[0-9a-f]*|\.[0-9a-f]+)(p[+-]?\d+)?")


def parse_default(text, integer):
    """The value of `text` as vdfhost reads it (an int for an integer), or None where it refuses."""
    if integer:
        if not re.fullmatch(r"[+-]?\d+", text):
            return None
        v = int(text)
        return v if -2**31 <= v <= 2**31 - 1 else None
    sign, rest = (text[0], text[1:].lower()) if text[:1] in ("+", "-") else ("", text.lower())
    if rest in ("inf", "infinity", "nan"):
        return float(sign + rest)
    try:
        if HEX.fullmatch(rest):
            v = float.fromhex(rest)
        elif DECIMAL.fullmatch(rest):
            v = float(rest)
        else:
            return None
    except OverflowError:
        return None
    digits = re.sub(r"^0x|[ep].*$", "", rest)
    if v == float("inf") or (v == 0 and digits.strip("0.")):
        return None  # beyond the largest double, or nearer 0 than the smallest
    return -v if sign == "-" else v


def check_argument(p, a, types):
    """Fills in the argument's type and value; exits naming the first fault."""
    if a["argument"] not in types:
        sys.exit(f"plugins.json: {p['id']}: {a['argument']!r} is not a read argument of Calc")
    a["type"] = types[a["argument"]]
    if a.get("describes") not in ("junction", "model"):
        sys.exit(f"plugins.json: {p['id']}: {a['argument']}: \"describes\" must be "
                 f"\"junction\" or \"model\", not {a.get('describes')!r}")
    integer = a["type"] == "int32_t"
    a["value"] = parse_default(a["default"], integer)
    if a["value"] is None:
        sys.exit(f"plugins.json: {p['id']}: {a['argument']}: default {a['default']!r} is "
                 f"not {'a 32-bit integer' if integer else 'a number'} as vdfhost reads one")
    lo, hi = a.get("min", -2**31), a.get("max", 2**31 - 1)
    if not integer and not math.isfinite(a["value"]):
        sys.exit(f"plugins.json: {p['id']}: {a['argument']}: default {a['default']!r} is "
                 "not finite")
    if "above" in a and (integer or parse_default(a["above"], False) is None):
        sys.exit(f"plugins.json: {p['id']}: {a['argument']}: above {a['above']!r} is not "
                 "a number bounding a double")
    for key in ("fitAbove", "fitFrom"):
        if key in a and (integer or parse_default(a[key], False) is None):
            sys.exit(f"plugins.json: {p['id']}: {a['argument']}: {key} {a[key]!r} is not "
                     "a number bounding a double")
    if "fitAbove" in a and "fitFrom" in a:
        sys.exit(f"plugins.json: {p['id']}: {a['argument']}: fitAbove or fitFrom, not both")
    if integer and not lo <= a["value"] <= hi:
        sys.exit(f"plugins.json: {p['id']}: default {a['default']} outside {lo}..{hi}")
    a["span"] = explore_span(p["id"], a, integer, lo, hi)


def explore_span(pid, a, integer, lo, hi):
    """The span a modeller explores an argument over (the page's slider, its sets of curves and
    the search of a fit): "explore" when given, else an integer's bounds, else 0 to four times the
    default. An integer whose bounds are the 32-bit limits needs "explore": no search or slider
    spans four billion values."""
    if "explore" in a:
        span = [parse_default(v, integer) for v in a["explore"]]
        if len(span) != 2 or None in span or not lo <= span[0] < span[1] <= hi:
            sys.exit(f"plugins.json: {pid}: {a['argument']}: explore {a['explore']!r} is not two "
                     f"{'integers' if integer else 'numbers'} low < high inside {lo}..{hi}")
        return span
    if integer:
        if (lo, hi) == (-2**31, 2**31 - 1):
            sys.exit(f"plugins.json: {pid}: {a['argument']}: an integer with the 32-bit limits "
                     "as its bounds needs \"explore\": [LOW, HIGH]")
        return [lo, hi]
    return [0.0, 4 * (abs(a["value"]) or 1.0)]


def check_plugin(p, types):
    """Checks one row and derives its output name."""
    if "output" in p:
        sys.exit(f"plugins.json: {p['id']}: \"output\" is always TalvoVDF_<project>; drop it")
    p["output"] = "TalvoVDF_" + p["project"]
    for a in p["arguments"]:
        check_argument(p, a, types)
    for s in p["switchPoints"]:
        float.fromhex(s["value"]) if s["value"].startswith("0x") else int(s["value"])
    picture = p.get("picture", {})
    unknown = set(picture) - {"integerValues", "yMax", "log", "zoom"}
    if unknown:
        sys.exit(f"plugins.json: {p['id']}: picture: unknown {', '.join(sorted(unknown))}")
    for v in picture.get("zoom", []) + ([picture["yMax"]] if "yMax" in picture else []):
        float(v)


def check_statuses(statuses):
    """The labels a result gets, with what each means; a label must be a C++-safe word."""
    for s in statuses:
        if not re.fullmatch(r"[a-z]+(_[a-z]+)*", s["label"]):
            sys.exit(f"plugins.json: status {s['label']!r} is not lower_case_words")
    return statuses


def check_shown(data):
    """Calc's read inputs in the order the tools show and store them (plugins.json's readInputs):
    (name, C type, position, vdfhost's option); the order must hold each read input once."""
    at = {name: (ctype, k) for k, (ctype, name) in enumerate(calc_positions()) if name}
    order = [r["name"] for r in data["readInputs"]]
    if sorted(order) != sorted(at):
        sys.exit(f"plugins.json: readInputs {order} is not Calc's read inputs {sorted(at)} once each")
    for r in data["readInputs"]:
        if not re.fullmatch(r"[a-z]+(-[a-z]+)*", r["option"]):
            sys.exit(f"plugins.json: readInputs: option {r['option']!r} is not lower-case-words")
    return [(r["name"],) + at[r["name"]] + (r["option"],) for r in data["readInputs"]]


def check_words(data, plugins):
    """columnWords: for a plug-in's name of an argument, the column names exports use for it;
    every key an alias some plug-in has, every word a name no other argument is called."""
    words = data.get("columnWords", {})
    aliases = {a["alias"] for p in plugins for a in p["arguments"]}
    names = {n.lower() for p in plugins for a in p["arguments"] for n in (a["alias"], a["argument"])}
    seen = {}
    for alias, list_ in words.items():
        if alias not in aliases:
            sys.exit(f"plugins.json: columnWords: {alias!r} is no plug-in's name for an argument")
        for w in list_:
            if not isinstance(w, str) or not w.strip() or w != w.strip():
                sys.exit(f"plugins.json: columnWords: {alias}: {w!r} is not a column name")
            if w.lower() in names or w.lower() in seen:
                sys.exit(f"plugins.json: columnWords: {alias}: {w!r} names another argument too")
            seen[w.lower()] = alias
    return words


class Model:
    """The checked list: plugins (rows with output, type and value filled in), shown (Calc's
    read inputs in the shown order, as check_shown gives them), statuses and columnWords."""

    def __init__(self, data):
        types = dict((name, ctype) for ctype, name in read_arguments())
        for p in data["plugins"]:
            check_plugin(p, types)
        self.plugins = data["plugins"]
        self.shown = check_shown(data)
        self.statuses = check_statuses(data["statuses"])
        self.columnWords = check_words(data, self.plugins)

    def by_project(self, project):
        """The row of `project`; exits when the list has none."""
        for p in self.plugins:
            if p["project"] == project:
                return p
        sys.exit(f"plugins.json has no plug-in {project}")


def parsed(path=LIST):
    """The list's JSON as it stands, unchecked: a fresh copy on every call."""
    return json.loads(pathlib.Path(path).read_text(encoding="utf-8"))


@functools.cache
def load(path=LIST):
    """The list at `path` (plugins/plugins.json), read and checked on the first call only."""
    return Model(parsed(path))
