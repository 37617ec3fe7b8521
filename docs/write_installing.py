#!/usr/bin/env python3
"""Writes docs/installing.md, how to give the plug-ins to the host, from the plug-in list and
Calc's read positions (plugins/plugin_model.py reads both).

    docs/write_installing.py            rewrite docs/installing.md
    docs/write_installing.py --check    exit 1 when docs/installing.md is not what it would write
    docs/write_installing.py --stdout   print it
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "plugins"))
import plugin_model  # noqa: E402
OUTPUT = HERE / "installing.md"


def read_positions():
    """[(position, Calc's name, C type)] of the read arguments in the order of their positions."""
    return sorted((pos, name, ctype) for name, ctype, pos, _ in plugin_model.load().shown)


def plugin_table(plugins):
    out = ["| Plug-in | `GetID` | `GetName` | 32-bit host | 64-bit host |", "|---|---|---|---|---|"]
    for p in plugins:
        out.append(f"| {p['title']} | `{p['id']}` | `{p['name']}` | `{p['output']}.dll` "
                   f"| `{p['output']}x64.dll` |")
    return out


def argument_table(p, positions):
    by_name = {a["argument"]: a for a in p["arguments"]}
    out = ["| Position from 0 | from 1 | Argument | Type | What the host must put there | Unit |",
           "|---|---|---|---|---|---|"]
    for pos, name, ctype in positions:
        kind = "32-bit integer" if ctype == "int32_t" else "double"
        a = by_name.get(name)
        if a is None:
            out.append(f"| {pos} | {pos + 1} | `{name}` | {kind} | not read: anything | |")
            continue
        alias = "" if a["alias"] == name else f" ({a['alias']})"
        unit = a["unit"] or "none"
        out.append(f"| {pos} | {pos + 1} | `{name}`{alias} | {kind} | {a['meaning']} | {unit} |")
    return out


def document():
    plugins = plugin_model.load().plugins
    positions = read_positions()
    out = ["<!-- Written by docs/write_installing.py from plugins/plugins.json; do not edit. -->",
           "# Installing the plug-ins in the host", "",
           "Each plug-in is one DLL. The host loads it and calls its nine exports; nothing else is",
           "installed, registered or configured by the plug-ins themselves.", ""]
    out += checklist_section(plugins) + bitness_section(plugins) + host_section()
    out += calc_section(plugins, positions) + example_section(plugins, positions)
    out += expect_section() + out_of_range_section()
    out += ["The meaning of every argument, its usual values and what each plug-in does outside",
            "its domain are in the modellers' guide, [modelling.md](modelling.md).", ""]
    return "\n".join(out)


def checklist_section(plugins):
    """The steps from the file to a checked host, in their order, true for any host that loads
    user-defined functions from DLLs; what is the host's own (its folder, its menus) named only
    as such."""
    p = next(p for p in plugins if p["id"] == EXAMPLE_ID)
    return [
        "## Checklist",
        "",
        "1. **Take the DLL of your host's bitness.** A 32-bit host takes the DLL without `x64` in",
        f"   its name (`{p['output']}.dll`), a 64-bit host the one with it",
        f"   (`{p['output']}x64.dll`); a DLL of the other kind does not load at all. Which",
        "   kind your host is: [One DLL per host bitness](#one-dll-per-host-bitness).",
        "2. **Put the file where the host looks for user-defined functions**: the folder the",
        "   host's documentation or settings name for them. The DLL needs no other file beside it,",
        "   and nothing is registered.",
        "3. **Restart the host.** Close it before copying the file in or over an older one (Windows",
        "   does not let a DLL be replaced while a program has it loaded), and start it again, so",
        "   that it loads the new file and not a copy it already holds.",
        "4. **Find the function in the host's list of user-defined functions**, under its",
        f"   identifier (`GetID`, e.g. `{p['id']}`) or its name (`GetName`, e.g. `{p['name']}`);",
        "   the table below has all five. Missing there, the host has not loaded the file: another",
        "   folder, or the other bitness (`vdfhost info FILE.dll` says which kind a file is).",
        "5. **Give it the junction's attributes at the positions `Calc` reads** and choose it for",
        "   the nodes, turns or links it serves, in the host's own settings:",
        "   [What the host must pass to Calc](#what-the-host-must-pass-to-calc).",
        "6. **Last, check the host's results**: export the nodes the host evaluated with this",
        "   function, with the attributes it passes and the impedance it computed (say in a",
        "   column `host`), as CSV, and run",
        "   `vdfhost table PLUGIN nodes.csv --expect host -o checked.csv` with the same DLL. Exit",
        "   status 0, every row the same, says the host passes each argument where `Calc` reads it;",
        "   otherwise the rows that differ are listed with the likely mix-up:",
        "   [Checking the host's results](#checking-the-hosts-results-vdfhost-table---expect).",
        "",
    ]


def bitness_section(plugins):
    return [
        "## One DLL per host bitness",
        "",
        "A 32-bit host loads only 32-bit DLLs, a 64-bit host only 64-bit ones. Both give the same",
        "results, bit for bit. Take the file of your host's kind:",
        "",
        *plugin_table(plugins),
        "",
        "Which kind your host installation is:",
        "",
        "- On 64-bit Windows, a program installed under `C:\\Program Files (x86)` is a 32-bit",
        "  program; one under `C:\\Program Files` is a 64-bit program. On 32-bit Windows every",
        "  program is 32-bit.",
        "- While the host runs, Task Manager shows \"(32 bit)\" after the name of a 32-bit",
        "  process; a 64-bit process has no such marker.",
        "- `vdfhost info FILE.dll` names a DLL's kind on its `build` line. Each vdfhost loads the",
        "  files of its own kind (`vdfhost\\windows-x86\\vdfhost.exe` the 32-bit DLLs,",
        "  `vdfhost\\windows-x64\\vdfhost.exe` the 64-bit ones); given a file of the other kind, it",
        "  says what the file is and which vdfhost loads it.",
        "",
        "A host that is given a DLL of the other kind cannot load it: it reports a failure to",
        "load, never wrong results.",
        "",
        "## Nothing else to install",
        "",
        "The DLLs import only `KERNEL32.dll` and `msvcrt.dll`, which every Windows installation",
        "has. No runtime, redistributable or registry entry is needed.",
        "",
    ]


def host_section():
    return [
        "## Where the file goes and how the host is told",
        "",
        "Where the host looks for user-defined functions, and how one is chosen for a node, a",
        "turn or a link, is decided by the host's own configuration and menus, which these",
        "plug-ins do not know. See the host's documentation for that step; this guide names no",
        "menu. What the plug-ins ask of it is below.",
        "",
        "## How the host lists each function",
        "",
        "The host knows a function by what its exports answer: `GetID` (an identifier in ASCII)",
        "and `GetName` (a name in UTF-16), listed in the table above. `vdfhost info FILE.dll`",
        "shows both, with the interface version and the other exports' answers.",
        "",
        "## What the two flags tell the host",
        "",
        "- `IsThreadSafe` answers true: every export may be called from any number of threads at",
        "  once. `Calc` reads only its arguments and keeps no state, so a host that can evaluate",
        "  user-defined functions in parallel may do so for these plug-ins, with the same results",
        "  as one thread.",
        "- `DependsOnTSys` answers false: the result does not depend on the transport system",
        "  (mode) the host evaluates for. `SetTsysInfo` reads nothing, and one function serves every",
        "  transport system the host gives it to; the same arguments give the same result for each.",
        "",
        "Whether the host evaluates in parallel, and for which transport systems it uses a",
        "function, is set in the host's own settings; the flags only say that both are safe.",
        "",
    ]


def calc_section(plugins, positions):
    read = ", ".join(str(pos) for pos, _, _ in positions)
    from_one = ", ".join(str(pos + 1) for pos, _, _ in positions)
    out = [
        "## What the host must pass to Calc",
        "",
        f"`Calc` takes nineteen arguments and reads seven. `common/talvo_vdf.h` and this guide",
        f"number them from 0, as C does: the read positions are {read}, so `volume` is",
        "position 9, the tenth argument. Counted from 1, as a dialog may list them, the same",
        f"positions are {from_one}. Which way the host's dialog counts is the host's; both are",
        "given below, and a position off by one shows in the check of the host's results",
        "([below](#checking-the-hosts-results-vdfhost-table---expect)). The other positions are",
        "never read. Which attribute of the model the host passes at each read position is set",
        "up in the host.",
        "",
        "**Units.** `veh/h` below stands for a flow per hour in the model's own unit: vehicles",
        "(veh/h) or passenger-car units (PCU/h). The plug-ins convert nothing: give `volume`,",
        "`capacity` and Akcelik's Q in the same unit.",
        "",
        "**The roundabouts' volume is the node's total**: the flow entering the node on all its",
        "arms together, not one approach. The function takes a fixed share of it (its `volume`",
        "row below says which) as the conflicting flow an entry gives way to, and divides it by",
        "the capacity of all the arms (C × arms) for the saturation. One approach's flow in its",
        "place would give a fraction of the conflicting flow and of the saturation, and a delay",
        "far too low.",
        "",
        "**`integerValue` is a 32-bit integer** (position 14): the host passes a whole number, so",
        "a diameter attribute of 26.5 never reaches `Calc` as 26.5. Whether the host rounds it",
        "(to 26 or to 27), cuts it or refuses it is decided by the host's attribute types and",
        "menus, not by the plug-in, which computes with the integer it receives. Our tools round",
        "nothing: `vdfhost calc --diameter 26.5`, a table cell of 26.5 and Python's",
        "`calc(diameter=26.5)` are refused as not a 32-bit integer, so that a check never",
        "computes with a number the host did not pass. Keep such an attribute whole in the",
        "model, so that the host and the check see the same number.",
        "",
        "Each plug-in expects these:",
        "",
    ]
    for p in plugins:
        out += [f"### {p['title']} (`{p['id']}`)", "",
                f"`{p['output']}.dll` / `{p['output']}x64.dll`. Domain: {p['domain']}; outside it",
                "the result is `OutOfRangeImpedance`, 1e11." +
                (f" The result is in {p['unit']}." if p["unit"] else
                 " The result is a number without a unit; the host decides how to read it."),
                "", *argument_table(p, positions), ""]
    return out


# The worked example: a 4-arm roundabout node, its two attributes and the other arguments at the
# plug-in list's defaults. Its output is checked by tests/vdfhost (doc-examples-installing).
EXAMPLE_ID, EXAMPLE = "KV_4armig", {"volume": "1800", "integerValue": "28"}
EXAMPLE_RUN = [
    "$ vdfhost calc dist/TalvoVDF_Kreisverkehr_4armigx64.so --volume 1800 --diameter 28",
    "KV_4armig: Calc(volume 1800, volumeDivisor 1, integerValue 28, baseTime 10, periodLength 0.25, delayParameter 0.5)",
    "result  13.683298242474702",
    "hex     0x1.b5dd94469afaep+3",
    "d/dvolume         0.008739564490409482  0x1.1e60c7d573a48p-7",
    "d/dvolumeDivisor  -9.081219363204665  -0x1.229959599882fp+3",
    "d/dbaseTime       1  0x1p+0",
    "d/dperiodLength   0.2949091531435837  0x1.2dfcaa402bc6p-2",
    "d/ddelayParameter 7.219141908377611  0x1.ce066bc86a8d3p+2",
]


def example_section(plugins, positions):
    p = next(p for p in plugins if p["id"] == EXAMPLE_ID)
    result = EXAMPLE_RUN[2].split()[1]
    by_name = {a["argument"]: a for a in p["arguments"]}
    out = [
        "## A worked example: one roundabout node",
        "",
        f"A node of the model is a {p['title']} with an inscribed diameter of 28 m, entered by",
        f"1,800 veh/h on its four arms together; the model-wide arguments are the plug-in's",
        "defaults. The host must pass, to `" + p["output"] + "x64.dll` (or the 32-bit DLL):",
        "",
        "| Position from 0 | from 1 | Argument | The node's value |",
        "|---|---|---|---|",
    ]
    for pos, name, _ in positions:
        a = by_name.get(name)
        if a is None:
            out.append(f"| {pos} | {pos + 1} | `{name}` | anything: not read |")
            continue
        value = EXAMPLE.get(name, a["default"])
        unit = f" {a['unit']}" if a["unit"] else ""
        alias = "" if a["alias"] == name else f" ({a['alias']})"
        out.append(f"| {pos} | {pos + 1} | `{name}`{alias} | {value}{unit} |")
    out += [
        "",
        "<!-- where -->",
        "The command below is real output of `vdfhost` (the Linux x86-64 build), run in a",
        "checkout after `./scripts/dist.sh` with `vdfhost` standing for",
        "`dist/vdfhost/linux-x64/vdfhost`.",
        "<!-- /where -->",
        "`vdfhost calc` gives what `Calc` returns for these arguments:",
        "",
        "```", *EXAMPLE_RUN, "```",
        "",
        f"The host should show an impedance of {result} s for this node, or that",
        f"number rounded to the digits it displays ({float(result):.3f} with three decimals). A different",
        "number means a different argument reached `Calc`: with the volume and the diameter",
        "swapped (volume 28, diameter 1800) the result is `OutOfRangeImpedance`, 1e11; with one",
        "approach's 450 veh/h as the volume it is 10.208683170873735 s.",
        "",
    ]
    return out


def expect_section():
    return [
        "## Checking the host's results: `vdfhost table --expect`",
        "",
        "One example shows the wiring of one node; the host's results for all of them can be",
        "checked at once. Export from the host a table of the nodes evaluated by one function,",
        "with the attributes the host passes to `Calc` and the impedance the host computed, in a",
        "column of its own (here `host`), as CSV in any notation `vdfhost table` reads (a",
        "decimal comma and semicolons included). Then",
        "`vdfhost table PLUGIN nodes.csv --expect host -o checked.csv` evaluates every row with",
        "the same DLL and compares the host's column with the plug-in's result, row by row:",
        "",
        "- a value printed with k digits after the decimal mark matches when it is the plug-in's",
        "  result rounded to k digits, so a host export with 3 decimals (13.683) passes; a value",
        "  printed in full (13.683298242474702) must be the same double;",
        "- the rows that differ are listed with the inputs as read and, where one would explain",
        "  the difference, the likely mix-up: volume and diameter swapped (a volume with decimals",
        "  put into the whole-number diameter rounded or truncated, as hosts convert it), or a",
        "  position off by one (the neighbouring argument in its place); the one that explains",
        "  the most rows first;",
        "- a host value of 1e11 or NaN in every row is said first: the host's function refused",
        "  every row, and many mix-ups give that alike;",
        "- a summary line counts the rows that match and those that differ;",
        "- the exit status is 1 when any row differs, 0 when all match.",
        "",
        "The columns are named as for every `vdfhost table` run (`volume`, `diameter`, ...; or",
        "`--map` for the export's own names), see",
        "[modelling.md](modelling.md#your-own-junctions-in-one-command-vdfhost-table).",
        "",
    ]


def out_of_range_section():
    return [
        "## When the host gets 1e11",
        "",
        "`OutOfRangeImpedance`, 1e11 (in seconds for the roundabouts and the Akcelik function,",
        "about 3,200 years), is an ordinary number to the host: no error goes with it. Added to",
        "the impedance of every path through that node or turn, it makes an assignment route the",
        "flow around it wherever another path exists; where none does, the path's impedance, and",
        "every skim over it, holds 1e11 or more. Where the volume itself puts a",
        "roundabout out of range (its entry capacity used up), the node can lose its flow in one",
        "iteration, come back into range in the next and swing between the two.",
        "",
        "To spot it, look among the host's results for impedances and skims of 1e11 and above,",
        "or for nodes that an assignment leaves without flow. Exported and run through",
        "`vdfhost table`, such a node's row says `out_of_range` in its `status` column (and",
        "`above_out_of_range` for a result above 1e11), with the bound it left in `reason`",
        "(`diameter 12 outside 13 to 40`, `entry capacity <= 0 at volume 5200`).",
        "",
    ]


def main(argv):
    text = document()
    if argv[1:] == ["--check"]:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != text:
            print("docs/installing.md is not what docs/write_installing.py writes; run it",
                  file=sys.stderr)
            return 1
        return 0
    if argv[1:] == ["--stdout"]:
        sys.stdout.write(text)
        return 0
    if argv[1:]:
        sys.exit(__doc__)
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
