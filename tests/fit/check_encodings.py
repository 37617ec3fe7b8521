#!/usr/bin/env python3
"""vdfhost fit reads an observation table as vdfhost table reads one: the shipped example
(docs/examples/observations.csv) as a German export writes it (semicolons, decimal commas,
German column names with umlauts, CRLF) in UTF-8, in Windows-1252 and in UTF-16 with its
byte-order mark (tab-separated, a spreadsheet's "Unicode text") gives the estimates of the
shipped file, digit for digit (the shortest round-trip decimals: the same bits), and its
residuals back in the file's own encoding; `--encoding` is taken as table takes it. A short row
is refused by fit as table refuses it,
and an empty observed cell is left out as nan is, and said.

    check_encodings.py VDFHOST PLUGIN WORKDIR [EMULATOR...]
"""
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SHIPPED = HERE.parent.parent / "docs" / "examples" / "observations.csv"
GERMAN = {"junction": "Knoten", "diameter": "Durchmesser", "volume": "Verkehrsstärke",
          "observed": "Wartezeit_gemäß"}
MAPS = ["--map", "volume=Verkehrsstärke", "--map", "diameter=Durchmesser",
        "--observed", "Wartezeit_gemäß"]
ENCODINGS = {"utf-8": ("utf-8", b"", ";"), "windows-1252": ("cp1252", b"", ";"),
             "utf-16": ("utf-16-le", b"\xff\xfe", "\t")}


def german(lines, separator):
    """The rows with German names, decimal commas and `separator`, CRLF line ends."""
    head = separator.join(GERMAN[c] for c in lines[0].split(","))
    rows = [separator.join(c.replace(".", ",") for c in line.split(",")) for line in lines[1:]]
    return "\r\n".join([head] + rows) + "\r\n"


def run(command, *args):
    p = subprocess.run(command + list(args), capture_output=True,
                       env={**os.environ, "WINEDEBUG": "-all"})
    return p.returncode, p.stdout.replace(b"\r\n", b"\n").decode(), \
        p.stderr.replace(b"\r\n", b"\n").decode("utf-8", "replace")


def main():
    vdfhost, plugin, work, emulator = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4:]
    work.mkdir(parents=True, exist_ok=True)
    fit = emulator + [vdfhost, "fit", plugin]
    table = emulator + [vdfhost, "table", plugin]
    lines = SHIPPED.read_text(encoding="utf-8").splitlines()
    wrong = []
    code, want, err = run(fit, str(SHIPPED), "--fit", "J,t0", "--json")
    if code != 0:
        sys.exit(f"check_encodings: the shipped file: exit {code}: {err}")
    for name, (codec, bom, separator) in ENCODINGS.items():
        text = german(lines, separator)
        path = work / f"beobachtungen-{name}.csv"
        path.write_bytes(bom + text.encode(codec))
        out = work / f"residuen-{name}.csv"
        code, got, err = run(fit, str(path), "--fit", "J,t0", "--json", "-o", str(out), *MAPS)
        # The junction finding names the column as the file has it.
        got = got.replace("column 'Knoten'", "column 'junction'").replace("--cluster Knoten", "--cluster junction")
        if code != 0 or got != want:
            wrong.append(f"{name}: exit {code}, {got.strip()!r} {err.strip()!r}, wanted {want.strip()!r}")
            continue
        data = out.read_bytes()
        if not data.startswith(bom) or not data[len(bom):].decode(codec).startswith(
                text.splitlines()[0] + separator + "fitted" + separator):
            wrong.append(f"{name}: the residuals are not in the file's encoding: {data[:40]!r}")

    # --encoding against the bytes: refused by fit as by table.
    path = work / "beobachtungen-windows-1252.csv"
    said = [run(command, str(path), *args, "--encoding", "utf-8")
            for command, args in ((fit, ["--fit", "J,t0", *MAPS]), (table, MAPS[:4]))]
    if said[0][0] != 2 or said[0][0::2] != said[1][0::2] or "is not UTF-8" not in said[0][2]:
        wrong.append(f"--encoding utf-8 on Windows-1252: fit {said[0]!r}, table {said[1]!r}")

    # A short row (a junction's name alone): refused by fit as by table, with the same words.
    short = lines[:4] + [lines[4].split(",")[0]] + lines[5:]
    path = work / "short-row.csv"
    path.write_text(german(short, ";"), encoding="utf-8", newline="")
    message = f"'{path}' line 5: 1 field, the header has 4\n"
    for command, args in ((fit, ["--fit", "J,t0", *MAPS]), (table, MAPS[:4])):
        code, _, err = run(command, str(path), *args)
        if code != 2 or not err.endswith("vdfhost: " + message):
            wrong.append(f"short row, {command[-2]}: exit {code}, {err!r}, wanted {message!r}")

    # An empty observed cell: left out as nan is, and said.
    empty = lines[:5] + [lines[5].rsplit(",", 1)[0] + ","] + lines[6:]
    path = work / "empty-observed.csv"
    path.write_text(german(empty, ";"), encoding="utf-8", newline="")
    code, got, err = run(fit, str(path), "--fit", "J,t0", *MAPS)
    said = f"vdfhost fit: '{path}': 1 row without an observed value, left out as nan is (line 6)\n"
    if code != 0 or "rows used 119 of 120" not in got or said not in err:
        wrong.append(f"empty observed cell: exit {code}, {got!r}, {err!r}")

    for w in wrong:
        print(w)
    print(f"check_encodings: {len(wrong)} wrong")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
