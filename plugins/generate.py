#!/usr/bin/env python3
"""Writes the plug-in list's derived files from plugins/plugins.json, as plugin_model.py reads
and checks it:

    plugin_list.h    the facts as constant C++ tables, for vdfhost, the benchmarks and the tests:
                     Calc's read inputs (readInputs: name, position, type, the CalcInputs
                     member each fills, in the order the tools show them), each plug-in's
                     arguments with their typed defaults, and the labels a result gets
                     (ResultStatus, statusList)
    plugin_list.tsv  one row a plug-in, tab-separated with a header row, for the shell
    python/talvo_vdf/plugin_list.py
                     the facts as Python data, with Calc's read arguments, the interface
                     version and OutOfRangeImpedance from common/talvo_vdf.h, for the package
    explorer/plugin_list.js
                     the same facts for the explorer page, with the type of each of Calc's
                     nineteen positions, so that the page calls the WebAssembly Calc as a host

    plugins/generate.py            rewrite the files
    plugins/generate.py --check    exit 1, naming the file, when one is not what it would write
"""
import json
import math
import pathlib
import pprint
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(HERE))
from plugin_model import calc_positions, header_define, load, parse_default, read_arguments  # noqa: E402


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


def c_string(s):
    return json.dumps(s)  # ASCII text: JSON's escapes are C's


def c_double(text):
    return text if text.startswith("0x") else repr(float(text))


def c_typed_double(v):
    return v.hex()  # exact; load() refuses a default that is not finite


def fit_bound(a):
    """fitBound and fitLow: "above 0" and the double next above it, or "0 or more" and 0 itself."""
    if "fitAbove" in a:
        v = parse_default(a["fitAbove"], False)
        return f"{c_string('above ' + a['fitAbove'])}, {c_typed_double(math.nextafter(v, math.inf))}"
    if "fitFrom" in a:
        v = parse_default(a["fitFrom"], False)
        return f"{c_string(a['fitFrom'] + ' or more')}, {c_typed_double(v)}"
    return "nullptr, 0.0"


def read_input_block(shown):
    """readInputs: Calc's read inputs, the member of CalcInputs each fills, in the shown order."""
    out = ["// Calc's read inputs in the order the tools show and store them (golden files, sweep's",
           "// columns, a call's description); `position` is the place in Calc's argument list",
           "// (common/talvo_vdf.h). A double fills `real`, the integer fills `integer`; the other",
           "// member pointer is null.",
           "struct ReadInput {", "    const char* name;", "    int position;", "    bool isInteger;",
           "    const char* option; // vdfhost's --option for it",
           "    double CalcInputs::*real;", "    int32_t CalcInputs::*integer;", "};", "",
           "inline constexpr ReadInput readInputs[] = {"]
    for name, ctype, position, option in shown:
        integer = ctype == "int32_t"
        member = f"&CalcInputs::{name}"
        out.append(f"    {{{c_string(name)}, {position}, {'true' if integer else 'false'}, "
                   f"{c_string(option)}, "
                   f"{'nullptr' if integer else member}, {member if integer else 'nullptr'}}},")
    out += ["};", "", "inline constexpr size_t readInputCount = sizeof readInputs / sizeof readInputs[0];", ""]
    return out


def c_utf8(s):
    """A C string of UTF-8 text: bytes beyond ASCII as octal escapes, which never run on."""
    return '"' + "".join(c if 0x20 <= ord(c) < 0x7f and c not in '"\\?' else
                         "".join(f"\\{b:03o}" for b in c.encode("utf-8"))
                         for c in s) + '"'


def words_block(words):
    """columnWords: each alias's words once, null-terminated."""
    out = []
    for k, (alias, list_) in enumerate(words.items()):
        out.append(f"inline constexpr const char* columnWords{k}[] = {{  // {alias}")
        out.append("    " + ", ".join(c_utf8(w) for w in list_) + ", nullptr};")
    return out + [""]


def header(plugins, shown, words):
    index = {s[0]: k for k, s in enumerate(shown)}
    word_index = {alias: k for k, alias in enumerate(words)}
    out = ["// Generated by plugins/generate.py from plugins/plugins.json; do not edit.",
           "#ifndef TALVO_PLUGIN_LIST_H", "#define TALVO_PLUGIN_LIST_H", "",
           "#include \"calc_inputs.h\"", "",
           "#include <cstddef>", "#include <cstdint>", "", "namespace talvo {", "",
           ] + read_input_block(shown) + [
           "// What an argument describes: one junction (a table gives it in every row, never by",
           "// default) or the whole model (a parameter that may take the plug-in's default).",
           "enum class Describes { Junction, Model };", "",
           "// One read argument of Calc as a plug-in uses it.",
           "struct ArgumentFact {",
           "    const char* argument; // Calc's own name, as in talvo_vdf.h",
           "    const char* alias;    // the plug-in's name for it: diameter, Q, T, ...",
           "    const char* unit;     // empty when it has none",
           "    const char* meaning;",
           "    const ReadInput* input; // its entry in readInputs",
           "    Describes describes;",
           "    const char* defaultText; // the default as the list writes it, for messages",
           "    double defaultReal;      // the default of a double; 0 for the integer",
           "    int32_t defaultInteger;  // the default of the integer; 0 for a double",
           "    bool isInteger;",
           "    int32_t min, max;     // the integer's bounds; the full range when it has none",
           "    const char* above;    // the domain needs a double above this (\"0\"); null: no bound",
           "    double aboveValue;",
           "    const char* fitBound; // the physics' bound on a fit of it (\"above 0\", \"0 or more\"); null: none",
           "    double fitLow;        // the lowest value that bound lets a fit take",
           "    const char* const* words; // the column names exports use for it (null-terminated)",
           "};", "",
           "// A point where a curve changes: a volume (over volumeDivisor 1) for the integer values",
           "// integerFrom to integerTo, or, with argument integerValue, the first integer of a new curve.",
           "struct SwitchPoint {",
           "    const char* argument;",
           "    double value;",
           "    int32_t integerFrom, integerTo;",
           "    const char* what;",
           "    const char* beyond; // what holds from this volume on (out of range); null: a change only",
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
           "};", ""] + words_block(words)
    for i, p in enumerate(plugins):
        out.append(f"inline constexpr ArgumentFact plugin{i}Arguments[] = {{")
        for a in p["arguments"]:
            integer = a["type"] == "int32_t"
            lo, hi = a.get("min", -2**31), a.get("max", 2**31 - 1)
            lo_text = "INT32_MIN" if lo == -2**31 else str(lo)
            describes = "Describes::" + a["describes"].capitalize()
            real = "0.0" if integer else c_typed_double(a["value"])
            whole = str(a["value"]) if integer else "0"
            above = (f"{c_string(a['above'])}, {c_typed_double(parse_default(a['above'], False))}"
                     if "above" in a else "nullptr, 0.0")
            fit = fit_bound(a)
            out.append(f"    {{{c_string(a['argument'])}, {c_string(a['alias'])}, "
                       f"{c_string(a['unit'])},\n     {c_string(a['meaning'])},\n"
                       f"     &readInputs[{index[a['argument']]}], {describes}, "
                       f"{c_string(a['default'])}, {real}, {whole}, "
                       f"{'true' if integer else 'false'}, {lo_text}, {hi}, {above}, {fit},\n"
                       f"     {'columnWords' + str(word_index[a['alias']]) if a['alias'] in word_index else 'nullptr'}}},")
        out.append("};")
        if p["switchPoints"]:
            out.append(f"inline constexpr SwitchPoint plugin{i}SwitchPoints[] = {{")
            for s in p["switchPoints"]:
                lo, hi = s.get("integerValue", [-2**31, 2**31 - 1])
                lo_text = "INT32_MIN" if lo == -2**31 else str(lo)
                beyond = c_string(s["beyond"]) if "beyond" in s else "nullptr"
                out.append(f"    {{{c_string(s['argument'])}, {c_double(s['value'])}, "
                           f"{lo_text}, {hi}, {c_string(s['what'])}, {beyond}}},")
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
    out += status_block(load().statuses)
    out += ["} // namespace talvo", "", "#endif", ""]
    return "\n".join(out)


TSV_COLUMNS = ["project", "id", "name", "title", "output", "unit", "volume_from", "volume_to",
               "integer_alias", "integer_default", "integer_min", "integer_max", "reads",
               "picture_integers", "picture_y_max", "picture_log", "picture_zoom", "junction"]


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
        row.append(",".join(a["argument"] for a in p["arguments"] if a["describes"] == "junction"))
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
                          "describes": a["describes"], "default": a["value"],
                          "meaning": a["meaning"], "integer": integer,
                          "min": a.get("min", -2**31) if integer else None,
                          "max": a.get("max", 2**31 - 1) if integer else None,
                          "above": python_number(a["above"]) if "above" in a else None})
    switch_points = [{"argument": s["argument"],
                      "value": python_number(s["value"], s["argument"] == "integerValue"),
                      "integerValue": tuple(s.get("integerValue", (-2**31, 2**31 - 1))),
                      "what": s["what"], "beyond": s.get("beyond")} for s in p["switchPoints"]]
    facts = {k: p[k] for k in ("project", "id", "name", "title", "description", "output", "unit",
                               "domain")}
    facts["volumeRange"] = tuple(python_number(v) for v in p["volumeRange"])
    facts["arguments"] = arguments
    facts["switchPoints"] = switch_points
    return facts


def python_module(plugins):
    statuses = load().statuses
    data = [
        ("INTERFACE_VERSION", int(header_define("TALVO_INTERFACE_VERSION"))),
        ("OUT_OF_RANGE_IMPEDANCE", float.fromhex(header_define("TALVO_OUT_OF_RANGE_IMPEDANCE"))),
        ("CALC_ARGUMENTS", tuple((name, ctype == "int32_t") for ctype, name in read_arguments())),
        ("READ_INPUTS", tuple((name, position, ctype == "int32_t")
                              for name, ctype, position, _ in load().shown)),
        ("STATUSES", tuple((s["label"], s["meaning"]) for s in statuses)),
        ("PLUGINS", [python_facts(p) for p in plugins]),
    ]
    out = ['"""Generated by plugins/generate.py from plugins/plugins.json and common/talvo_vdf.h;',
           "do not edit.", "",
           "CALC_ARGUMENTS: Calc's read arguments in declaration order, (name, is a 32-bit integer).",
           "READ_INPUTS: the same in the order the tools show and store them, (name, position in",
           "Calc's argument list, is a 32-bit integer).",
           "An argument's \"describes\" is \"junction\" (given for every junction, never by default)",
           "or \"model\" (a model-wide parameter that may take its default).",
           "STATUSES: (label, meaning) of what a result tells a modeller, as vdfhost table labels it.",
           '"""', ""]
    for name, value in data:
        out.append(f"{name} = {pprint.pformat(value, width=100, sort_dicts=False)}")
        out.append("")
    return "\n".join(out)


def wasm_positions():
    """Calc's nineteen positions in order, each with its WebAssembly type and its name (None
    when Calc does not read it)."""
    return [{"type": {"double": "f64", "int32_t": "i32"}[ctype], "name": name or None}
            for ctype, name in calc_positions()]


def sweep_options():
    """vdfhost's option for each read input, from plugins.json's readInputs: {"volumeDivisor":
    "--divisor", ...}."""
    return {name: "--" + option for name, _, _, option in load().shown}


def js_module(plugins):
    """The facts for the explorer page, as one global constant of a classic script."""
    statuses = load().statuses
    facts = []
    for p in plugins:
        f = python_facts(p)
        for a, source in zip(f["arguments"], p["arguments"]):
            a["defaultText"] = source["default"]
            a["explore"] = source["span"]
        for s in f["switchPoints"]:
            s["integerValue"] = list(s["integerValue"])
        f["volumeRange"] = list(f["volumeRange"])
        f["picture"] = p.get("picture", {})
        facts.append(f)
    data = {"interfaceVersion": int(header_define("TALVO_INTERFACE_VERSION")),
            "outOfRangeImpedance": float.fromhex(header_define("TALVO_OUT_OF_RANGE_IMPEDANCE")),
            "calcPositions": wasm_positions(),
            "readInputs": [{"name": name, "integer": ctype == "int32_t"}
                           for name, ctype, _, _ in load().shown],
            "sweepOptions": sweep_options(),
            "statuses": [{"label": s["label"], "meaning": s["meaning"]} for s in statuses],
            "plugins": facts}
    # Python's repr of a double is its shortest round-trip decimal: JavaScript reads the same double.
    return ("// Generated by plugins/generate.py from plugins/plugins.json and common/talvo_vdf.h;\n"
            "// do not edit.\n\"use strict\";\n"
            "const TALVO_FACTS = " + json.dumps(data, indent=1, allow_nan=False) + ";\n")


def outputs():
    model = load()
    plugins, shown = model.plugins, model.shown
    return {HERE / "plugin_list.h": header(plugins, shown, model.columnWords), HERE / "plugin_list.tsv": tsv(plugins),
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
