#!/usr/bin/python3
"""A slip on vdfhost's command line gets a message that names it, and its fix runs.

Each case types a command line into a shell as a modeller types it (sh here; for a Windows
vdfhost, an emulator given, cmd under Wine, the line written into a batch file): a mistyped
option, a path with a space left without quotes, an argument missing. The one line on standard
error must match the case's pattern and end by naming the command's --help; the fix it shows (the
option it suggests, the path in double quotes, the help it names) is typed the same way and
must run with exit status 0.

    command_slips.py VDFHOST PLUGIN [EMULATOR...]   PLUGIN: the 4-arm roundabout
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

FOLDER = "Meine Daten"
TABLE = "node;volume;diameter\r\n1;850;26\r\n"
HELP = r" \(see 'vdfhost ([\w-]+) --help'\)$"

# (name, the line as typed, a regex for the message (group 1: the fix), what the fix replaces:
# a word of the line, "PATH" the path's pieces, "HELP" the whole line)
CASES = [
    ("option-near", "calc PLUGIN --volumen 1200",
     r"^vdfhost: unknown option '--volumen'; did you mean '(--volume)'\?" + HELP, "--volumen"),
    ("option-near-with-value", 'table PLUGIN t.csv --dezimal ","',
     r"^vdfhost: unknown option '--dezimal'; did you mean '(--decimal)'\?" + HELP, "--dezimal"),
    ("option-far", "calc PLUGIN --volume 1200 --xyz 3",
     r"^vdfhost: unknown option '--xyz'" + HELP, "HELP"),
    ("plugin-path-with-space", "calc FOLDER/PLUGIN --volume 1200",
     r"^vdfhost: calc takes 1 argument \(PLUGIN\) but was given 2: '[^']*Meine' '[^']*'; "
     r'a path with spaces needs double quotes: ("[^"]+")' + HELP, "PATH"),
    ("table-path-with-space", "table PLUGIN FOLDER/t.csv",
     r"^vdfhost: table takes at most 2 arguments \(ARGS\) but was given 3: .*; "
     r'a path with spaces needs double quotes: ("[^"]+")' + HELP, "PATH"),
    # Commands that take any number of files, or the table's plug-in given by --plugin: the
    # pieces are taken for files, and the first names none.
    ("plugins-path-with-space", "info FOLDER/PLUGIN",
     r"^vdfhost: 'Meine' is no file, but '[^']+' is: "
     r'a path with spaces needs double quotes: ("[^"]+")' + HELP, "PATH"),
    ("table-path-with-space-after-plugin", "table --plugin PLUGIN FOLDER/t.csv",
     r"^vdfhost: 'Meine' is no file, but '[^']+' is: "
     r'a path with spaces needs double quotes: ("[^"]+")' + HELP, "PATH"),
    # A word too many that is no piece of a path gets no advice on quotes.
    ("word-too-many", "calc PLUGIN --volume 1200 2.5",
     r"^vdfhost: The following argument was not expected: 2\.5" + HELP, "HELP"),
    ("argument-missing", "calc --volume 1200",
     r"^vdfhost: PLUGIN is required" + HELP, "HELP"),
]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    vdfhost, plugin, emulator = pathlib.Path(argv[1]), pathlib.Path(argv[2]), argv[3:]
    sep = "\\" if emulator else "/"
    wrong = 0
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        # The modeller's folder: the program beside a folder with a space in its name.
        shutil.copy(vdfhost, work / vdfhost.name)
        (work / FOLDER).mkdir()
        shutil.copy(plugin, work / plugin.name)
        shutil.copy(plugin, work / FOLDER / plugin.name)
        (work / "t.csv").write_bytes(TABLE.encode())
        (work / FOLDER / "t.csv").write_bytes(TABLE.encode())
        program = vdfhost.name if emulator else "./" + vdfhost.name
        for name, typed, pattern, replaces in CASES:
            line = typed.replace("FOLDER/", FOLDER + sep).replace("PLUGIN", plugin.name)
            status, err = run_typed(program + " " + line, work, emulator)
            lines = [l for l in err.replace("\r\n", "\n").split("\n") if l]
            m = re.search(pattern, lines[0]) if status == 2 and len(lines) == 1 else None
            if not m:
                print(f"{name}: exit {status}, standard error does not match {pattern!r}:\n{err}")
                wrong += 1
                continue
            if replaces == "HELP":
                fixed = m.group(m.lastindex) + " --help"
            elif replaces == "PATH":
                pieces = m.group(1).strip('"')
                fixed = line.replace(pieces, m.group(1), 1)
            else:
                fixed = line.replace(replaces, m.group(1), 1)
            status, err = run_typed(program + " " + fixed, work, emulator)
            if status != 0:
                wrong += 1
                print(f"{name}: the fix the message shows does not run: {program} {fixed}\n{err}")
    print(f"command_slips: {len(CASES)} cases, {wrong} wrong")
    return 1 if wrong else 0


def run_typed(line, work, emulator):
    """Runs `line` as typed into sh, or into cmd under Wine: its exit status and standard error."""
    if emulator:
        (work / "slip.bat").write_bytes(("@" + line + "\r\n@exit /b %errorlevel%\r\n").encode())
        argv = emulator + ["cmd", "/c", "slip.bat"]
    else:
        argv = ["sh", "-c", line]
    p = subprocess.run(argv, cwd=work, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stderr


if __name__ == "__main__":
    sys.exit(main(sys.argv))
