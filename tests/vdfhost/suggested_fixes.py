#!/usr/bin/python3
"""Every fix a vdfhost message suggests, typed as the message shows it, runs.

Each case runs vdfhost as a modeller types it on a small table and takes the suggested option
values out of its message; each fix is then typed into a shell, in the command line the modeller
had, and must run with exit status 0. Natively the shell is sh; for a Windows vdfhost (an
emulator given) it is cmd under Wine, the line written into a batch file as a modeller would
paste it. A message that no longer suggests what the case expects fails too.

    suggested_fixes.py VDFHOST PLUGIN [EMULATOR...]   PLUGIN: the 4-arm roundabout

TALVO_FIXES_MUTANT=unquoted types each fix without its double quotes, as a message without them
would show it, to show that the check fails then (";", "|" and a blank split the line).
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROUND = "node;volume;diameter\r\n"


def table(delimiter, *rows):
    return "".join(delimiter.join(r) + "\r\n" for r in rows)


# (name, files, the command as typed, a regex whose groups are the fixes, how a fix changes the
# command: "append" adds it, "value" puts it in place of the last word)
CASES = [
    ("two-way", {"t.csv": ROUND + "1;1.250;20\r\n"}, "table PLUGIN t.csv",
     r'; (--thousands "\.") or (--decimal "\.") says it', "append"),
    ("two-way-decimal-comma", {"t.csv": "node;volume;diameter;T\r\n1;1.250;20;0,5\r\n"},
     "table PLUGIN t.csv", r'; (--thousands "\.") reads it as 1250', "append"),
    ("two-way-tab", {"t.csv": table("\t", ["node", "volume", "diameter"], ["1", "1,250", "20"])},
     "table PLUGIN t.csv", r'; (--thousands ",") or (--decimal ",") says it', "append"),
    ("thousands-option", {"t.csv": ROUND + "1;850;26\r\n"}, "table PLUGIN t.csv --thousands _",
     r': write (NONE), ("\."), (",") or (space)$', "value"),
    ("decimal-option", {"t.csv": ROUND + "1;850;26\r\n"}, "table PLUGIN t.csv --decimal x",
     r': write --decimal ("\.") or --decimal (",")$', "value"),
    ("delimiter-option", {"t.csv": "volume\r\n850\r\n"}, "table PLUGIN t.csv --set diameter=26 --delimiter x",
     r': write (","), (";"), ("\|") or (tab)$', "value"),
    ("map-with-blank", {"t.csv": "Volume (veh/h);diameter\r\n850;26\r\n"}, "table PLUGIN t.csv",
     r'; did you mean (--map "volume=Volume \(veh/h\)")\?$', "append"),
    ("note-point", {"t.csv": ROUND + "1;850;26\r\n"}, "table PLUGIN t.csv",
     r'; (--decimal "\.") for a point\)', "append"),
    ("note-comma", {"t.csv": "node,volume,diameter\r\n1,850,26\r\n"}, "table PLUGIN t.csv",
     r'; (--decimal ",") for a comma\)', "append"),
    ("calc-two-way", {}, "calc PLUGIN --volume 1.250", r": write (1250) or (1\.25)$", "value"),
    ("calc-two-way-comma", {}, "calc PLUGIN --volume 1,250", r": write (1250) or (1\.25)$", "value"),
]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    vdfhost, plugin, emulator = pathlib.Path(argv[1]), pathlib.Path(argv[2]), argv[3:]
    wrong = 0
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        # The modeller's folder: the program and the plug-in beside the tables.
        shutil.copy(vdfhost, work / vdfhost.name)
        shutil.copy(plugin, work / plugin.name)
        program = vdfhost.name if emulator else "./" + vdfhost.name
        for name, files, typed, pattern, how in CASES:
            for f, text in files.items():
                (work / f).write_bytes(text.encode())
            words = typed.replace("PLUGIN", plugin.name).split(" ")
            p = subprocess.run(emulator + [str(work / vdfhost.name)] + words, cwd=work,
                               capture_output=True, text=True, timeout=120)
            lines = [l for l in p.stderr.replace("\r\n", "\n").split("\n") if l]
            found = [m for m in (re.search(pattern, l) for l in lines) if m]
            if not found:
                print(f"{name}: no line of standard error matches {pattern!r}:\n{p.stderr}")
                wrong += 1
                continue
            for fix in found[0].groups():
                if os.environ.get("TALVO_FIXES_MUTANT") == "unquoted":
                    fix = fix.replace('"', "")
                line = " ".join(words[:-1] + [fix] if how == "value" else words + [fix])
                if not run_typed(program + " " + line, work, emulator):
                    wrong += 1
                    print(f"{name}: the suggested fix does not run: {program} {line}")
    print(f"suggested_fixes: {len(CASES)} cases, {wrong} wrong")
    return 1 if wrong else 0


def run_typed(line, work, emulator):
    """Runs `line` as typed into sh, or into cmd under Wine; True when it exits with 0."""
    if emulator:
        (work / "fix.bat").write_bytes(("@" + line + "\r\n@exit /b %errorlevel%\r\n").encode())
        argv = emulator + ["cmd", "/c", "fix.bat"]
    else:
        argv = ["sh", "-c", line]
    p = subprocess.run(argv, cwd=work, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        print(p.stdout + p.stderr)
    return p.returncode == 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
