#!/usr/bin/python3
"""How `vdfhost table` reads and writes numbers, on tables written as spreadsheets write them.

Each case is a small table (a byte-order mark, CRLF, semicolons, tabs, decimal commas, thousands
marks, quoted cells) with the options it runs with, and either what the run must write or what
it must refuse. The expected output is made here from what each cell means, not from vdfhost:
the user's cells as they stand, then the impedance that tests/conformance/data/reference.py
gives for the meant values, written with the decimal mark the file uses, and its status.

    notation_cases.py --write            write data/notation/ (every case's input and output)
    notation_cases.py --check            exit 1, naming each file, when one is not what it writes
    notation_cases.py --list             the cases' names
    notation_cases.py run CASE VDFHOST PLUGIN [EMULATOR...]
        run the 4-arm roundabout PLUGIN's case in a scratch folder as a modeller types it, and
        check the exit status, standard error, the output byte for byte and that a refusal
        leaves no file behind; exit 1 naming what differs. TALVO_NOTATION_MUTANT=line-end, mark
        or message changes what is expected, to show that the check fails then.
"""
import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data" / "notation"
sys.path.insert(0, str(HERE.parents[1] / "tests" / "conformance" / "data"))
import reference  # noqa: E402

OUT_OF_RANGE = 1.0e11
BOM = "\ufeff"


class Case:
    """A table: header and rows of raw cells, each row with the values it means (volume,
    diameter, T) or None for a refusal case. `encoding` is Python's name of the file's encoding
    (its byte-order mark, with bom, in it too); `note` what standard error says of it first."""

    def __init__(self, name, delimiter, header, rows, options=(), line_end="\r\n", bom=False,
                 last_line_end=True, mark=".", statement=None, refusal=None, stdin=False,
                 encoding="utf-8", note=None):
        self.encoding, self.note = encoding, note
        self.name, self.delimiter, self.header, self.rows = name, delimiter, header, rows
        self.mark = mark  # the decimal mark of the numbers the run adds
        self.stdin = stdin  # the table comes through a pipe, named /dev/stdin
        self.options, self.line_end, self.bom = list(options), line_end, bom
        self.last_line_end, self.statement, self.refusal = last_line_end, statement, refusal

    def lines(self, rows):
        ends = [self.line_end] * len(rows)
        if not self.last_line_end:
            ends[-1] = ""
        return "".join(r + e for r, e in zip(rows, ends))

    def input(self):
        rows = [self.delimiter.join(self.header)] + [self.delimiter.join(c) for c, _ in self.rows]
        return ((BOM if self.bom else "") + self.lines(rows)).encode(self.encoding)

    def output(self, mark):
        d = self.delimiter
        rows = [d.join(self.header) + d + "impedance" + d + "status" + d + "reason"]
        for cells, meant in self.rows:
            r = impedance(*meant)
            rows.append(d.join(cells) + d + field(written(r, mark), d) + d + status(r) + d +
                        field(reason(r, meant, mark), d))
        return ((BOM if self.bom else "") + self.lines(rows)).encode(self.encoding)


def impedance(volume, diameter, T=0.25):
    """The 4-arm roundabout with the plug-in list's defaults for the rest."""
    return reference.CALC["Kreisverkehr_4armig"](1000.0, 10.0, volume, diameter, T, 0.5, 1.0)


def status(r):
    return "out_of_range" if r == OUT_OF_RANGE else "ok" if 10.0 <= r < OUT_OF_RANGE else "?"


def written(r, mark):
    """The shortest decimal that reads back to r, as the manual shows it (1e+11 for the
    out-of-range value), with the file's decimal mark."""
    text = "1e+11" if r == OUT_OF_RANGE else repr(r)
    assert r == OUT_OF_RANGE or (1e-4 < abs(r) < 1e15 and not r.is_integer()), r
    return text.replace(".", mark)


def reason(r, meant, mark):
    """Why a result is not ok: a diameter outside 13 to 40, else, for the 4-arm roundabout, an
    entry used up by its conflicting flow (qc = 0.2875 volume with (Delta qc) / 3600 >= 1); empty
    for ok."""
    if r != OUT_OF_RANGE:
        return ""
    volume, diameter = meant[0], meant[1]
    if not 13 <= diameter <= 40:
        return f"diameter {diameter} outside 13 to 40"
    delta = 2.5 if diameter <= 22 else 18.61 / diameter + 1.57
    assert delta * (volume * 0.2875) / 3600 >= 1, meant
    text = repr(volume)[:-2] if volume.is_integer() else repr(volume)
    return "entry capacity <= 0 at volume " + text.replace(".", mark)


def field(text, delimiter):
    return '"' + text + '"' if delimiter in text else text


ROUND = ["node", "volume", "diameter"]
TWO_WAY = [(["1", "1.250", "20"], None), (["2", "1.100", "20"], None)]
TWO_WAY_MEANT_GROUPED = [(["1", "1.250", "20"], (1250.0, 20)), (["2", "1.100", "20"], (1100.0, 20))]
TWO_WAY_MEANT_POINT = [(["1", "1.250", "20"], (1.25, 20)), (["2", "1.100", "20"], (1.1, 20))]
TAB_COMMA = [(["1", "1000,5", "20"], (1000.5, 20)), (["2", "850", "26"], (850.0, 26))]

CASES = [
    # A German spreadsheet's "CSV (semicolon)": BOM, CRLF, thousands points and decimal commas,
    # quoted cells (one holding the delimiter, one a doubled quote, one a plain number).
    Case("de-excel", ";", ["Knoten", "Name", "volume", "diameter", "T"],
         [(["1", '"Ring; Nord"', "1.250", "20", "0,25"], (1250.0, 20, 0.25)),
          (["2", "Am Markt", '"1.000,5"', "26", "0,5"], (1000.5, 26, 0.5)),
          (["3", '"Zeile ""x"""', "12.000", '"30"', "1"], (12000.0, 30, 1.0))],
         bom=True,
         mark=",", statement="reads numbers with decimal comma (as thousands '.'), thousands '.' "
                   "(line 3, column 'volume': '1.000,5'), delimiter ';'"),
    # Copied from a spreadsheet and pasted: tabs, CRLF, decimal commas, no thousands mark.
    Case("tab-paste", "\t", ROUND, TAB_COMMA,
         mark=",", statement="reads numbers with decimal comma (line 2, column 'volume': '1000,5'), "
                   "no thousands mark, delimiter tab"),
    # Commas between the fields and decimal commas inside quotes; LF, no line end at the end.
    Case("comma-quoted", ",", ROUND,
         [(["1", '"1000,5"', "20"], (1000.5, 20)), (["2", '"600,25"', "23"], (600.25, 23))],
         line_end="\n", last_line_end=False,
         mark=",", statement="reads numbers with decimal comma (line 2, column 'volume': '1000,5'), "
                   "no thousands mark, delimiter ','"),
    # Thousands commas with a decimal point, in a tab file with LF.
    Case("us-tab", "\t", ROUND,
         [(["1", "1,250.5", "20"], (1250.5, 20)), (["2", "1,250", "20"], (1250.0, 20))],
         line_end="\n",
         statement="reads numbers with decimal point (as thousands ','), thousands ',' "
                   "(line 2, column 'volume': '1,250.5'), delimiter tab"),
    # Thousands spaces with decimal commas.
    Case("space-thousands", ";", ["node", "volume", "diameter", "T"],
         [(["1", "1 250,5", "20", "0,25"], (1250.5, 20, 0.25)),
          (["2", "1 250", "35", "0,25"], (1250.0, 35, 0.25))],
         mark=",", statement="reads numbers with decimal comma (line 2, column 'volume': '1 250,5'), "
                   "thousands ' ' (line 2, column 'volume': '1 250,5'), delimiter ';'"),
    # Whole numbers only, semicolons: the impedance is written with a decimal comma.
    Case("integers-semicolon", ";", ROUND,
         [(["1", "850", "26"], (850.0, 26)), (["2", "1900", "20"], (1900.0, 20))],
         mark=",", statement="reads numbers with no decimal mark in the cells read (writes a decimal "
                   "comma, as a semicolon file has; --decimal \".\" for a point), no thousands mark, "
                   "delimiter ';'"),
    # The options settle a file that reads two ways.
    Case("settled-thousands", ";", ROUND, TWO_WAY_MEANT_GROUPED, options=["--thousands", "."],
         mark=",", statement="reads numbers with decimal comma (as thousands '.'), thousands '.' "
                   "(--thousands), delimiter ';'"),
    Case("settled-decimal", ";", ROUND, TWO_WAY_MEANT_POINT, options=["--decimal", "."],
         statement="reads numbers with decimal point (--decimal), no thousands mark, "
                   "delimiter ';'"),
    Case("settled-no-thousands", ";", ROUND, TWO_WAY_MEANT_POINT, options=["--thousands", "NONE"],
         statement="reads numbers with decimal point (line 2, column 'volume': '1.250'), "
                   "no thousands mark (--thousands NONE), delimiter ';'"),
    Case("settled-space", ";", ROUND, [(["1", "1 250", "20"], (1250.0, 20))], mark=",",
         options=["--thousands", " "],
         statement="reads numbers with no decimal mark in the cells read (writes a decimal "
                   "comma, as a semicolon file has; --decimal \".\" for a point), thousands ' ' "
                   "(--thousands), delimiter ';'"),
    # The word for a blank, as cmd, PowerShell and sh type it alike.
    Case("settled-space-word", ";", ROUND, [(["1", "1 250", "20"], (1250.0, 20))], mark=",",
         options=["--thousands", "space"],
         statement="reads numbers with no decimal mark in the cells read (writes a decimal "
                   "comma, as a semicolon file has; --decimal \".\" for a point), thousands ' ' "
                   "(--thousands), delimiter ';'"),
    # Blanks around a number are no marks: a padded number is one number.
    Case("padded", ";", ROUND,
         [(["1", " 1250", "20"], (1250.0, 20)), (["2", "1250 ", "20"], (1250.0, 20))], mark=",",
         statement="reads numbers with no decimal mark in the cells read (writes a decimal "
                   "comma, as a semicolon file has; --decimal \".\" for a point), no thousands "
                   "mark, delimiter ';'"),
    # A decimal mark shown by a leading 0 or by four digits before it: then the cell with three
    # digits after the same mark is a decimal too.
    Case("shapes-point", ";", ROUND,
         [(["1", "0.250", "20"], (0.25, 20)), (["2", "1234.567", "20"], (1234.567, 20)),
          (["3", "1.250", "20"], (1.25, 20))],
         statement="reads numbers with decimal point (line 2, column 'volume': '0.250'), "
                   "no thousands mark, delimiter ';'"),
    Case("shapes-comma", "\t", ROUND,
         [(["1", "1,250", "20"], (1.25, 20)), (["2", "12,5", "20"], (12.5, 20))], mark=",",
         statement="reads numbers with decimal comma (line 3, column 'volume': '12,5'), "
                   "no thousands mark, delimiter tab"),
    # The same in a file with a decimal comma: the blanks around " 1250" and "850 " are no
    # thousands mark.
    Case("padded-decimal-comma", ";", ["node", "volume", "diameter", "T"],
         [(["1", " 1250", "20", "0,25"], (1250.0, 20, 0.25)),
          (["2", "850 ", "26", "0,5"], (850.0, 26, 0.5))],
         mark=",", statement="reads numbers with decimal comma (line 2, column 'T': '0,25'), "
                   "no thousands mark, delimiter ';'"),
    # A delimiter the header does not decide.
    Case("pipe", "|", ROUND, [(["1", "850.5", "26"], (850.5, 26))], options=["--delimiter", "|"],
         statement="reads numbers with decimal point (line 2, column 'volume': '850.5'), "
                   "no thousands mark, delimiter '|'"),
    # --- refused ---------------------------------------------------------------------------
    Case("two-way", ";", ROUND, TWO_WAY,
         refusal="line 2, column 'volume': '1.250' reads two ways, 1250 with thousands '.' or "
                 "1.25 with a decimal point, and no cell shows which; --thousands \".\" or "
                 "--decimal \".\" says it"),
    Case("two-way-keep-going", ";", ROUND, TWO_WAY, options=["--keep-going"],
         refusal="line 2, column 'volume': '1.250' reads two ways, 1250 with thousands '.' or "
                 "1.25 with a decimal point, and no cell shows which; --thousands \".\" or "
                 "--decimal \".\" says it"),
    Case("two-way-decimal-comma", ";", ["node", "volume", "diameter", "T"],
         [(["1", "1.250", "20", "0,5"], None)],
         refusal="line 2, column 'volume': '1.250' reads two ways, 1250 with thousands '.' or "
                 "1.25 with a decimal point: the file has a decimal comma (line 2, column 'T': "
                 "'0,5') but no cell shows its thousands mark; --thousands \".\" reads it as 1250"),
    Case("two-way-tab-comma", "\t", ROUND, [(["1", "1,250", "20"], None)],
         refusal="line 2, column 'volume': '1,250' reads two ways, 1250 with thousands ',' or "
                 "1.25 with a decimal comma, and no cell shows which; --thousands \",\" or "
                 "--decimal \",\" says it"),
    Case("mixed-decimal", ";", ROUND,
         [(["1", "850.5", "20"], None), (["2", "850", "20"], None), (["3", "1,5", "20"], None)],
         refusal="writes numbers in two ways: line 2, column 'volume': '850.5' has a decimal "
                 "point, line 4, column 'volume': '1,5' a decimal comma; say which with --decimal"),
    Case("mixed-grouping", "\t", ROUND,
         [(["1", "0.5", "20"], None), (["2", "1.250.000", "20"], None)],
         refusal="writes numbers in two ways: line 3, column 'volume': '1.250.000' groups "
                 "thousands with '.', line 2, column 'volume': '0.5' has a decimal point; say "
                 "which with --decimal and --thousands"),
    Case("mixed-thousands", ";", ROUND,
         [(["1", "1.250.000", "20"], None), (["2", "1 250 000", "20"], None)],
         refusal="groups thousands in two ways: line 2, column 'volume': '1.250.000', and "
                 "line 3, column 'volume': '1 250 000'; say which with --thousands"),
    Case("option-contradicts", "\t", ROUND, TAB_COMMA, options=["--decimal", "."],
         refusal="line 2, column 'volume': '1000,5' is not a number with decimal point and "
                 "no thousands mark"),
]
# A German spreadsheet's plain CSV in Windows-1252 (no byte-order mark, semicolons, decimal
# commas, umlauts in the headers, which --map names in UTF-8) and its twins in UTF-8 and in
# UTF-16 ("Unicode text", tab separated): the same results, each written back in its own
# encoding with the user's bytes as they stand.
GERMAN_HEADER = ["Knoten", "Straße", "Stärke", "Durchmesser", "T"]
GERMAN_ROWS = [(["1", "Hauptstraße", "1.250", "28", "0,25"], (1250.0, 28, 0.25)),
               (["2", "Bügel", '"1.000,5"', "20", "0,5"], (1000.5, 20, 0.5)),
               (["3", "Öde", "980", "35", "0,25"], (980.0, 35, 0.25))]
GERMAN_MAP = ["--map", "volume=Stärke", "--map", "diameter=Durchmesser"]
GERMAN_STATEMENT = ("reads numbers with decimal comma (as thousands '.'), thousands '.' (line 3, "
                    "column 'Stärke': '1.000,5'), delimiter ")
CASES += [
    Case("de-1252", ";", GERMAN_HEADER, GERMAN_ROWS, options=GERMAN_MAP, mark=",",
         encoding="cp1252", note="is not UTF-8 (line 1 has byte 0xDF): read as Windows-1252 and "
         "written so", statement=GERMAN_STATEMENT + "';'"),
    Case("de-utf8", ";", GERMAN_HEADER, GERMAN_ROWS, options=GERMAN_MAP, mark=",",
         statement=GERMAN_STATEMENT + "';'"),
    Case("de-1252-said", ";", GERMAN_HEADER, GERMAN_ROWS,
         options=GERMAN_MAP + ["--encoding", "windows-1252"], mark=",", encoding="cp1252",
         statement=GERMAN_STATEMENT + "';'"),
    Case("de-utf16", "\t", GERMAN_HEADER, GERMAN_ROWS, options=GERMAN_MAP, mark=",", bom=True,
         encoding="utf-16-le", note="is UTF-16 (byte-order mark FF FE): read so and written so",
         statement=GERMAN_STATEMENT + "tab"),
    Case("de-1252-said-utf8", ";", GERMAN_HEADER, GERMAN_ROWS,
         options=GERMAN_MAP + ["--encoding", "utf-8"], encoding="cp1252",
         refusal="is not UTF-8: line 1 has byte 0xDF; --encoding windows-1252 reads it as "
                 "Windows-1252"),
]
# Through a pipe, which cannot be read twice: only with both marks given (Linux: /dev/stdin).
CASES += [
    Case("stdin-refused", ";", ROUND, TAB_COMMA, stdin=True,
         refusal="cannot be read twice to find its notation (a pipe?): say it with --decimal "
                 "and --thousands"),
    Case("stdin-settled", ";", ROUND, TAB_COMMA, stdin=True, mark=",",
         options=["--decimal", ",", "--thousands", "NONE"],
         statement="reads numbers with decimal comma (--decimal), no thousands mark "
                   "(--thousands NONE), delimiter ';'"),
]
# Mistakes in the options, on a table that is fine: (name, options, message without the file).
OPTION_CASES = [
    ("option-decimal", ["--decimal", "x"], '--decimal \'x\': write --decimal "." or --decimal ","'),
    ("option-thousands", ["--thousands", "_"], '--thousands \'_\': write NONE, ".", "," or space'),
    ("option-delimiter", ["--delimiter", "x"], '--delimiter \'x\': write ",", ";", "|" or tab'),
    ("option-same-marks", ["--decimal", ",", "--thousands", ","],
     "--decimal ',' and --thousands ',': the decimal mark cannot group thousands"),
]
for name, options, message in OPTION_CASES:
    c = Case(name, ";", ROUND, [(["1", "850", "26"], None)], options=options, refusal=message)
    c.option_mistake = True
    CASES.append(c)


def files():
    """Every file data/notation/ holds, name -> bytes."""
    out = {}
    for c in CASES:
        out[c.name + ".csv"] = c.input()
        if c.refusal is None:
            out[c.name + ".expected.csv"] = c.output(c.mark)
    return out


def write_or_check(check):
    wanted = files()
    wrong = []
    if check:
        present = {p.name for p in DATA.iterdir()} if DATA.is_dir() else set()
        wrong += [f"{n}: not written by notation_cases.py" for n in sorted(present - set(wanted))]
        for name, data in wanted.items():
            p = DATA / name
            if not p.is_file() or p.read_bytes() != data:
                wrong.append(f"{name}: not what notation_cases.py writes")
        for w in wrong:
            print(w)
        return 1 if wrong else 0
    DATA.mkdir(parents=True, exist_ok=True)
    for name, data in wanted.items():
        (DATA / name).write_bytes(data)
    return 0


def run(name, vdfhost, plugin, emulator):
    case = next((c for c in CASES if c.name == name), None)
    if case is None:
        sys.exit(f"notation_cases: no case {name!r}")
    mutant = os.environ.get("TALVO_NOTATION_MUTANT", "")
    wrong = []
    with tempfile.TemporaryDirectory() as tmp:
        table = case.name + ".csv"
        shutil.copyfile(DATA / table, pathlib.Path(tmp) / table)
        given = "/dev/stdin" if case.stdin else table
        args = [*emulator, vdfhost, "table", plugin, given, *case.options, "-o", "out.csv"]
        if case.stdin:
            feed = subprocess.Popen(["cat", table], cwd=tmp, stdout=subprocess.PIPE)
            p = subprocess.run(args, cwd=tmp, stdin=feed.stdout, capture_output=True, timeout=120)
            feed.stdout.close()
            feed.wait()
        else:
            p = subprocess.run(args, cwd=tmp, capture_output=True, timeout=120)
        err = p.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        left = sorted(x.name for x in pathlib.Path(tmp).iterdir())
        if (pathlib.Path(tmp) / table).read_bytes() != (DATA / table).read_bytes():
            wrong.append("the input changed")
        if case.refusal is not None:
            where = "" if getattr(case, "option_mistake", False) else f"'{given}' "
            want = f"vdfhost: {where}{case.refusal}\n"
            if mutant == "message":
                want = want.replace("'", '"', 1)
            if p.returncode != 2:
                wrong.append(f"exit status {p.returncode}, wanted 2")
            if err != want:
                wrong.append(f"standard error:\n  wanted {want!r}\n  got    {err!r}")
            if left != [table]:
                wrong.append(f"the folder holds {left}, wanted only the input")
        else:
            want = (DATA / (case.name + ".expected.csv")).read_bytes()
            if mutant == "line-end":
                want = want.replace(b"\r\n", b"\n")
            elif mutant == "mark":
                want = case.output("." if case.mark == "," else ",")
            statement = f"vdfhost table: '{given}' {case.statement}\n"
            if case.note:
                statement = f"vdfhost table: '{given}' {case.note}\n" + statement
            if p.returncode != 0:
                wrong.append(f"exit status {p.returncode}, wanted 0: {err!r}")
            if not err.startswith(statement):
                wrong.append(f"standard error does not begin with\n  {statement!r}\n  got {err!r}")
            out = pathlib.Path(tmp) / "out.csv"
            got = out.read_bytes() if out.is_file() else None
            if got != want:
                wrong.append(f"the output differs:\n  wanted {want!r}\n  got    {got!r}")
    for w in wrong:
        print(f"{name}: {w}")
    print(f"notation_cases: {name}: {'wrong' if wrong else 'as wanted'}")
    return 1 if wrong else 0


def main(argv):
    if argv[1:] in (["--write"], ["--check"]):
        return write_or_check(argv[1] == "--check")
    if argv[1:] == ["--list"]:
        print(";".join(c.name for c in CASES))
        return 0
    if len(argv) >= 5 and argv[1] == "run":
        return run(argv[2], argv[3], argv[4], argv[5:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
