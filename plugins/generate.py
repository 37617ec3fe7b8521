#!/usr/bin/env python3
"""Writes the plug-in list's derived files from plugins/plugins.json:

    plugin_list.h    the facts as constant C++ tables, for vdfhost, the benchmarks and the tests,
                     Calc's read positions by name (calcArguments) and the labels a result
                     gets (ResultStatus, statusList)
    plugin_list.tsv  one row a plug-in, tab-separated with a header row, for the shell
    python/talvo_vdf/plugin_list.py
                     the facts as Python data, with Calc's read arguments, the interface
                     version and OutOfRangeImpedance from common/talvo_vdf.h, for the package
    explorer/plugin_list.js
                     the same facts for the explorer page, with the type of each of Calc's
                     nineteen positions, so that the page calls the WebAssembly Calc as a host

Every argument the list names must be one of the positions Calc reads, as common/talvo_vdf.h
declares them; a default must read back as a double (or, for integerValue, a 32-bit integer
inside its bounds).

    plugins/generate.py            rewrite the files
    plugins/generate.py --check    exit 1, naming the file, when one is not what it would write
"""
import json
import pathlib
import pprint
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def read_arguments():
    """The read positions of Calc, in order, with their C types."""
    text = (ROOT / "common" / "talvo_vdf.h").read_text()
    block = text.split("#define TALVO_CALC_PARAMS", 1)[1].split("\n\n", 1)[0]
    return re.findall(r"TALVO_UNUSED\s+(double|int32_t)\s+(\w+)", block)


def load_statuses():
    """The labels a result gets, with what each means; a label must be a C++-safe word."""
    statuses = json.loads((HERE / "plugins.json").read_text())["statuses"]
    for s in statuses:
        if not re.fullmatch(r"[a-z]+(_[a-z]+)*", s["label"]):
            sys.exit(f"plugins.json: status {s['label']!r} is not lower_case_words")
    return statuses


def status_block(statuses):
    """ResultStatus and statusList: the labels a result gets (vdfhost table's status column)."""
    names = ["".join(w.capitalize() for w in s["label"].split("_")) for s in statuses]
    out = ["// What a result tells a modeller; every result fits exactly one (statusList's meanings).",
           "enum class ResultStatus { " + ", ".join(names) + " };", "",
           "struct StatusFact {", "    ResultStatus status;", "    const char* label;",
           "    const char* meaning;", "};", "", "inline constexpr StatusFact statusList[] = {"]
    for name, s in zip(names, statuses):
        out.append(f"    {{ResultStatus::{name}, {c_string(s['label'])},\n     {c_string(s['meaning'])}}},")
    out += ["};", "", "inline constexpr size_t statusCount = sizeof statusList / sizeof statusList[0];", ""]
    return out


def header_define(name):
    """The value of a #define of common/talvo_vdf.h, as text."""
    text = (ROOT / "common" / "talvo_vdf.h").read_text()
    return re.search(rf"^#define {name} (\S+)$", text, re.M).group(1)


def load():
    plugins = json.loads((HERE / "plugins.json").read_text())["plugins"]
    types = dict((name, ctype) for ctype, name in read_arguments())
    for p in plugins:
        for a in p["arguments"]:
            if a["argument"] not in types:
                sys.exit(f"plugins.json: {p['id']}: {a['argument']!r} is not a read argument of Calc")
            a["type"] = types[a["argument"]]
            if a["type"] == "int32_t":
                lo, hi = a.get("min", -2**31), a.get("max", 2**31 - 1)
                if not lo <= int(a["default"]) <= hi:
                    sys.exit(f"plugins.json: {p['id']}: default {a['default']} outside {lo}..{hi}")
            else:
                float(a["default"])
        for s in p["switchPoints"]:
            float.fromhex(s["value"]) if s["value"].startswith("0x") else int(s["value"])
        picture = p.get("picture", {})
        unknown = set(picture) - {"integerValues", "yMax", "log", "zoom"}
        if unknown:
            sys.exit(f"plugins.json: {p['id']}: picture: unknown {', '.join(sorted(unknown))}")
        for v in picture.get("zoom", []) + ([picture["yMax"]] if "yMax" in picture else []):
            float(v)
    return plugins


def c_string(s):
    return json.dumps(s)  # ASCII text: JSON's escapes are C's


def c_double(text):
    return text if text.startswith("0x") else repr(float(text))


def calc_argument_block():
    """calcArguments: the seven read positions of Calc in order, for tools that take them by name."""
    out = ["// Calc's read positions in order, as common/talvo_vdf.h declares them.",
           "struct CalcArgumentFact {", "    const char* name;", "    bool isInteger;", "};", "",
           "inline constexpr CalcArgumentFact calcArguments[] = {"]
    for ctype, name in read_arguments():
        out.append(f"    {{{c_string(name)}, {'true' if ctype == 'int32_t' else 'false'}}},")
    out += ["};", "", "inline constexpr size_t calcArgumentCount = sizeof calcArguments / sizeof calcArguments[0];", ""]
    return out


def header(plugins):
    out = ["// Generated by plugins/generate.py from plugins/plugins.json; do not edit.",
           "#ifndef TALVO_PLUGIN_LIST_H", "#define TALVO_PLUGIN_LIST_H", "",
           "#include <cstddef>", "#include <cstdint>", "", "namespace talvo {", "",
           "// One read argument of Calc as a plug-in uses it.",
           "struct ArgumentFact {",
           "    const char* argument; // Calc's own name, as in talvo_vdf.h",
           "    const char* alias;    // the plug-in's name for it: diameter, Q, T, ...",
           "    const char* unit;     // empty when it has none",
           "    const char* meaning;",
           "    const char* defaultText; // what tools use when the user gives none",
           "    bool isInteger;",
           "    int32_t min, max;     // the integer's bounds; the full range when it has none",
           "};", "",
           "// A point where a curve changes: a volume (over volumeDivisor 1) for the integer values",
           "// integerFrom to integerTo, or, with argument integerValue, the first integer of a new curve.",
           "struct SwitchPoint {",
           "    const char* argument;",
           "    double value;",
           "    int32_t integerFrom, integerTo;",
           "    const char* what;",
           "};", "",
           "struct PluginFact {",
           "    const char* project; // the build's name, TalvoVDF_<project>[x64]",
           "    const char* id;      // GetID",
           "    const char* name;    // GetName",
           "    const char* title;",
           "    const char* description;",
           "    const char* output;  // the file name without x64 and extension",
           "    const char* unit;    // of the result; empty when it has none",
           "    const char* domain;",
           "    double volumeFrom, volumeTo; // the volumes a model uses",
           "    const ArgumentFact* arguments;",
           "    size_t argumentCount;",
           "    const SwitchPoint* switchPoints;",
           "    size_t switchPointCount;",
           "};", ""]
    for i, p in enumerate(plugins):
        out.append(f"inline constexpr ArgumentFact plugin{i}Arguments[] = {{")
        for a in p["arguments"]:
            integer = a["type"] == "int32_t"
            lo, hi = a.get("min", -2**31), a.get("max", 2**31 - 1)
            lo_text = "INT32_MIN" if lo == -2**31 else str(lo)
            out.append(f"    {{{c_string(a['argument'])}, {c_string(a['alias'])}, "
                       f"{c_string(a['unit'])},\n     {c_string(a['meaning'])},\n"
                       f"     {c_string(a['default'])}, {'true' if integer else 'false'}, "
                       f"{lo_text}, {hi}}},")
        out.append("};")
        if p["switchPoints"]:
            out.append(f"inline constexpr SwitchPoint plugin{i}SwitchPoints[] = {{")
            for s in p["switchPoints"]:
                lo, hi = s.get("integerValue", [-2**31, 2**31 - 1])
                lo_text = "INT32_MIN" if lo == -2**31 else str(lo)
                out.append(f"    {{{c_string(s['argument'])}, {c_double(s['value'])}, "
                           f"{lo_text}, {hi}, {c_string(s['what'])}}},")
            out.append("};")
        out.append("")
    out.append("inline constexpr PluginFact pluginList[] = {")
    for i, p in enumerate(plugins):
        switch = (f"plugin{i}SwitchPoints, {len(p['switchPoints'])}" if p["switchPoints"]
                  else "nullptr, 0")
        fields = ", ".join(c_string(p[k]) for k in
                           ("project", "id", "name", "title", "description", "output", "unit",
                            "domain"))
        out.append(f"    {{{fields},\n     {c_double(p['volumeRange'][0])}, "
                   f"{c_double(p['volumeRange'][1])}, plugin{i}Arguments, "
                   f"{len(p['arguments'])}, {switch}}},")
    out += ["};", "", "inline constexpr size_t pluginCount = sizeof pluginList / sizeof pluginList[0];",
            ""]
    out += calc_argument_block()
    out += status_block(load_statuses())
    out += ["} // namespace talvo", "", "#endif", ""]
    return "\n".join(out)


TSV_COLUMNS = ["project", "id", "name", "title", "output", "unit", "volume_from", "volume_to",
               "integer_alias", "integer_default", "integer_min", "integer_max", "reads",
               "picture_integers", "picture_y_max", "picture_log", "picture_zoom"]


def tsv(plugins):
    rows = ["\t".join(TSV_COLUMNS)]
    for p in plugins:
        integer = next((a for a in p["arguments"] if a["argument"] == "integerValue"), None)
        row = [p["project"], p["id"], p["name"], p["title"], p["output"], p["unit"] or "-",
               p["volumeRange"][0], p["volumeRange"][1]]
        if integer:
            row += [integer["alias"], integer["default"], str(integer.get("min", -2**31)),
                    str(integer.get("max", 2**31 - 1))]
        else:
            row += ["-", "-", "-", "-"]
        row.append(",".join(a["argument"] for a in p["arguments"]))
        picture = p.get("picture", {})
        row += [",".join(str(k) for k in picture.get("integerValues", [])) or "-",
                picture.get("yMax", "-"), "yes" if picture.get("log") else "no",
                ":".join(picture.get("zoom", [])) or "-"]
        rows.append("\t".join(row))
    return "\n".join(rows) + "\n"


def python_number(text, integer=False):
    if integer:
        return int(text)
    return float.fromhex(text) if text.startswith("0x") else float(text)


def python_facts(p):
    arguments = []
    for a in p["arguments"]:
        integer = a["type"] == "int32_t"
        arguments.append({"argument": a["argument"], "alias": a["alias"], "unit": a["unit"],
                          "default": python_number(a["default"], integer),
                          "meaning": a["meaning"], "integer": integer,
                          "min": a.get("min", -2**31) if integer else None,
                          "max": a.get("max", 2**31 - 1) if integer else None})
    switch_points = [{"argument": s["argument"],
                      "value": python_number(s["value"], s["argument"] == "integerValue"),
                      "integerValue": tuple(s.get("integerValue", (-2**31, 2**31 - 1))),
                      "what": s["what"]} for s in p["switchPoints"]]
    facts = {k: p[k] for k in ("project", "id", "name", "title", "description", "output", "unit",
                               "domain")}
    facts["volumeRange"] = tuple(python_number(v) for v in p["volumeRange"])
    facts["arguments"] = arguments
    facts["switchPoints"] = switch_points
    return facts


def python_module(plugins):
    statuses = load_statuses()
    data = [
        ("INTERFACE_VERSION", int(header_define("TALVO_INTERFACE_VERSION"))),
        ("OUT_OF_RANGE_IMPEDANCE", float.fromhex(header_define("TALVO_OUT_OF_RANGE_IMPEDANCE"))),
        ("CALC_ARGUMENTS", tuple((name, ctype == "int32_t") for ctype, name in read_arguments())),
        ("STATUSES", tuple((s["label"], s["meaning"]) for s in statuses)),
        ("PLUGINS", [python_facts(p) for p in plugins]),
    ]
    out = ['"""Generated by plugins/generate.py from plugins/plugins.json and common/talvo_vdf.h;',
           "do not edit.", "",
           "CALC_ARGUMENTS: Calc's read arguments in declaration order, (name, is a 32-bit integer).",
           "STATUSES: (label, meaning) of what a result tells a modeller, as vdfhost table labels it.",
           '"""', ""]
    for name, value in data:
        out.append(f"{name} = {pprint.pformat(value, width=100, sort_dicts=False)}")
        out.append("")
    return "\n".join(out)


def calc_positions():
    """Calc's nineteen positions in order: (WebAssembly type, name or None when unread)."""
    text = (ROOT / "common" / "talvo_vdf.h").read_text()
    block = text.split("#define TALVO_CALC_PARAMS", 1)[1].split("\n\n", 1)[0]
    block = re.sub(r"/\*.*?\*/|\\", " ", block, flags=re.S)
    positions = []
    for item in (i.split() for i in block.split(",")):
        read = item[0] == "TALVO_UNUSED"
        ctype = item[1] if read else item[0]
        positions.append({"type": {"double": "f64", "int32_t": "i32"}[ctype],
                          "name": item[2] if read else None})
    return positions


def sweep_options():
    """vdfhost's option for each argument a curve command takes, as vdfhost/settings.h and
    vdfhost/calc.cpp register them: {"volumeDivisor": "--divisor", ...}."""
    options = {}
    for name in ("settings.h", "calc.cpp"):
        text = (ROOT / "vdfhost" / name).read_text()
        for flag, argument in re.findall(r'\w+_\{"(--[a-z-]+)", "(\w+)"\}', text):
            options.setdefault(argument, flag)
    missing = {name for _, name in read_arguments()} - set(options)
    if missing:
        sys.exit(f"vdfhost registers no option for {', '.join(sorted(missing))}")
    return options


def js_module(plugins):
    """The facts for the explorer page, as one global constant of a classic script."""
    statuses = load_statuses()
    facts = []
    for p in plugins:
        f = python_facts(p)
        for a, source in zip(f["arguments"], p["arguments"]):
            a["defaultText"] = source["default"]
        for s in f["switchPoints"]:
            s["integerValue"] = list(s["integerValue"])
        f["volumeRange"] = list(f["volumeRange"])
        f["picture"] = p.get("picture", {})
        facts.append(f)
    data = {"interfaceVersion": int(header_define("TALVO_INTERFACE_VERSION")),
            "outOfRangeImpedance": float.fromhex(header_define("TALVO_OUT_OF_RANGE_IMPEDANCE")),
            "calcPositions": calc_positions(),
            "sweepOptions": sweep_options(),
            "statuses": [{"label": s["label"], "meaning": s["meaning"]} for s in statuses],
            "plugins": facts}
    # Python's repr of a double is its shortest round-trip decimal: JavaScript reads the same double.
    return ("// Generated by plugins/generate.py from plugins/plugins.json and common/talvo_vdf.h;\n"
            "// do not edit.\n\"use strict\";\n"
            "const TALVO_FACTS = " + json.dumps(data, indent=1, allow_nan=False) + ";\n")


def outputs():
    plugins = load()
    return {HERE / "plugin_list.h": header(plugins), HERE / "plugin_list.tsv": tsv(plugins),
            ROOT / "python" / "talvo_vdf" / "plugin_list.py": python_module(plugins),
            ROOT / "explorer" / "plugin_list.js": js_module(plugins)}


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        sys.exit(__doc__)
    stale = []
    for path, text in outputs().items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path)
        else:
            path.write_text(text)
    for path in stale:
        print(f"{path.relative_to(ROOT)} is not what plugins/generate.py writes; run it", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
