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
    out = ["| Position | Argument | Type | What the host must put there | Unit |",
           "|---|---|---|---|---|"]
    for pos, name, ctype in positions:
        kind = "32-bit integer" if ctype == "int32_t" else "double"
        a = by_name.get(name)
        if a is None:
            out.append(f"| {pos} | `{name}` | {kind} | not read: anything | |")
            continue
        alias = "" if a["alias"] == name else f" ({a['alias']})"
        unit = a["unit"] or "none"
        out.append(f"| {pos} | `{name}`{alias} | {kind} | {a['meaning']} | {unit} |")
    return out


def document():
    plugins = plugin_model.load().plugins
    positions = read_positions()
    read = ", ".join(str(pos) for pos, _, _ in positions)
    out = [
        "<!-- Written by docs/write_installing.py from plugins/plugins.json; do not edit. -->",
        "# Installing the plug-ins in the host",
        "",
        "Each plug-in is one DLL. The host loads it and calls its nine exports; nothing else is",
        "installed, registered or configured by the plug-ins themselves.",
        "",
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
        "## What the host must pass to Calc",
        "",
        f"`Calc` takes nineteen arguments, numbered 0 to 18, and reads seven: {read}. The others",
        "are never read. Which attribute of the model the host passes at each read position is",
        "set up in the host; each plug-in expects these:",
        "",
    ]
    for p in plugins:
        out += [f"### {p['title']} (`{p['id']}`)", "",
                f"`{p['output']}.dll` / `{p['output']}x64.dll`. Domain: {p['domain']}; outside it",
                "the result is `OutOfRangeImpedance`, 1e11." +
                (f" The result is in {p['unit']}." if p["unit"] else
                 " The result is a number without a unit; the host decides how to read it."),
                "", *argument_table(p, positions), ""]
    out += ["The meaning of every argument, its usual values and what each plug-in does outside",
            "its domain are in the modellers' guide, [modelling.md](modelling.md).", ""]
    return "\n".join(out)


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
