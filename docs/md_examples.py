"""The command examples of a Markdown file, found, run and filled in one way for every document
that shows real output: the vdfhost manual (docs/write_manual.py), the modellers' guide and the
README in a checkout (tests/vdfhost/doc_examples.py) and in a release (docs/release/ship_docs.py).

An example is a line inside a fenced block that starts with a prompt, "$ " (sh, continued by a
trailing " \\"), "> " (cmd, " ^") or "PS> " (PowerShell, " `"), the command's further lines, and
the lines after it up to the next prompt or the fence's end: what the command printed, standard
output first, then standard error. The words after the opening fence say how its examples run:

    downloads    from the folder that holds the downloads (a release's README)
    exit=N       the commands exit with N, not 0 (a refusal shown on purpose)
    shown        not run: the output stands as written (a shortened or made-up one)

A command runs as a user types it (run_typed): a "$ " one by a POSIX shell, a "> " or "PS> " one
by cmd under Wine, its lines as they stand, quotes and continuations included. An example that
exits otherwise than its fence says, or that should succeed and shows an error, is refused
(refusal): a document never shows its own advice failing.

A document written for one platform from a shared source (the vdfhost manual's template) marks
its other lines: "@linux TEXT" is TEXT in the Linux document alone, "@windows TEXT" in the
Windows one alone. A marker may stand before any line, a fence, a command or an output line
("@linux $ head -n 7 kv3.golden"); for_platform keeps a platform's lines before the examples
are found, so a marked example is one of that platform's like any other.

Each caller says which commands it runs and where; this module finds them, runs them and puts
what they print in place.
"""
import collections
import os
import pathlib
import re
import subprocess
import sys
import tempfile

WINE = pathlib.Path(__file__).resolve().parents[1] / "cmake" / "wine-run"
# What a command that went wrong prints: vdfhost's refusals ("vdfhost: ..."; not its notes,
# "vdfhost: note: ..." and "vdfhost table: ..."), Python's tracebacks and errors, and the
# shells' and cmd's words for a command they cannot run or a file they cannot find.
ERROR = re.compile(r"^vdfhost(\.exe)?: (?!note: )|^Traceback \(most recent call last\)|"
                   r"^\S+Error: |not found$|No such file or directory|"
                   r"is not recognized as an internal or external command|"
                   r"^Can't recognize .* as an internal or external command|"
                   r"^The system cannot find ", re.M)

CONTINUATION = {"$ ": " \\", "> ": " ^", "PS> ": " `"}
FENCE = re.compile(r"^```(.*)$")

# command: its lines with the prompt; start, first_output and end index the file's lines (the
# output is lines[first_output:end]); words: the opening fence's words.
Example = collections.namedtuple("Example", "start first_output end prompt command words")


PLATFORMS = ("linux", "windows")


def for_platform(lines, platform):
    """(the lines of the platform's document, the 1-based source line of each): "@PLATFORM TEXT"
    is TEXT, another platform's marked line is dropped, an unmarked line stays as it is."""
    kept, numbers = [], []
    for number, line in enumerate(lines, 1):
        marker, _, text = line.partition(" ")
        if marker[1:] in PLATFORMS and marker.startswith("@"):
            if marker[1:] != platform:
                continue
            line = text
        kept.append(line)
        numbers.append(number)
    return kept, numbers


def prompt_of(line):
    return next((p for p in ("PS> ", "$ ", "> ") if line.startswith(p)), None)


def block_examples(lines, fence, end, words):
    """The examples of the block whose fence is lines[fence] and whose closing fence lines[end]."""
    found, i = [], fence + 1
    while i < end:
        prompt = prompt_of(lines[i])
        if not prompt:
            i += 1
            continue
        j = i
        while j + 1 < end and lines[j].endswith(CONTINUATION[prompt]):
            j += 1
        k = j + 1
        while k < end and not prompt_of(lines[k]):
            k += 1
        found.append(Example(i, j + 1, k, prompt, lines[i:j + 1], words))
        i = k
    return found


def examples(lines, where):
    """Every example among the lines of a Markdown file, in order; `where` names the file in
    the message for a fence that is not closed."""
    found, i = [], 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        end = next((j for j in range(i + 1, len(lines)) if lines[j].startswith("```")), None)
        if end is None:
            sys.exit(f"{where}: line {i + 1}: a fence that is not closed")
        if "shown" not in m.group(1).split():
            found += block_examples(lines, i, end, m.group(1).split())
        i = end + 1
    return found


def exit_status(example):
    """The exit status the example's fence asks for (exit=N), 0 without one."""
    given = [w[5:] for w in example.words if w.startswith("exit=")]
    return int(given[0]) if given else 0


def command_text(example):
    """The command without its prompt, its lines joined."""
    cont = CONTINUATION[example.prompt]
    text = " ".join(l[:-len(cont)] if l.endswith(cont) else l for l in example.command)
    return text[len(example.prompt):]


def typed_lines(example):
    """The command as the user types it: its lines without the prompt, continuations kept."""
    return [example.command[0][len(example.prompt):]] + example.command[1:]


def run_typed(example, cwd, env):
    """(exit status, output) of the example's command as a user types it: a "$ " command by
    /bin/sh with its lines as they stand; a "> " or "PS> " one by cmd under Wine
    (cmake/wine-run) from a batch file holding its lines as they stand, so that cmd reads its
    quotes and its " ^" continuations as at its prompt. A PowerShell line runs in cmd: the
    guides' ones (".\\vdfhost\\...") mean the same in both."""
    lines = typed_lines(example)
    if example.prompt == "$ ":
        return capture(["/bin/sh", "-c", "\n".join(lines)], cwd, env)
    if example.prompt == "PS> " and len(lines) > 1:
        sys.exit(f"{example.command[0]}: a PowerShell command on more than one line, which cmd "
                 "does not read as PowerShell does")
    if any("%" in l or not l.isascii() for l in lines):
        sys.exit(f"{example.command[0]}: a '%' or a letter outside ASCII, which a batch file "
                 "reads otherwise than cmd's prompt")
    with tempfile.TemporaryDirectory() as tmp:
        batch = pathlib.Path(tmp) / "example.bat"
        batch.write_bytes("\r\n".join(["@echo off"] + lines + [""]).encode("ascii"))
        return capture([str(WINE), "cmd", "/c", "Z:" + str(batch).replace("/", "\\")], cwd, env)


def refusal(example, status, text):
    """Why the output of a run of the example cannot stand in the document, or None: an exit
    status other than its fence's, or an error shown by an example that should succeed."""
    want = exit_status(example)
    if status != want:
        return f"exited with {status}, not {want}"
    error = ERROR.search(text) if want == 0 else None
    if error:
        line = text[text.rfind("\n", 0, error.start()) + 1:].split("\n")[0]
        return f"should succeed and shows an error: {line}"
    return None


def capture(argv, cwd, env=None):
    """(exit status, what the command printed: standard output, then standard error, with LF
    line ends). Into files, not pipes: Wine's service processes keep a pipe open after the
    program. A command that cannot start exits, naming it."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            done = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                  env=os.environ if env is None else env)
        except OSError as e:
            sys.exit(f"{argv[0]}: {e}")
        out.seek(0), err.seek(0)
        text = (out.read() + err.read()).decode("utf-8", errors="replace")
    return done.returncode, text.replace("\r\n", "\n")


def fill(lines, where, run, wrong=None):
    """The lines (of the file `where` names) with each example's output replaced by
    run(example), a list of lines; run
    returns None for an example its caller leaves as written. With wrong, a list, each example
    whose output differs from the text is added to it, shown with both."""
    out, last = [], 0
    for e in examples(lines, where):
        got = run(e)
        if got is None:
            continue
        if wrong is not None and got != lines[e.first_output:e.end]:
            wrong.append("\n".join(e.command + ["--- the document:"] + lines[e.first_output:e.end] +
                                   ["--- the command:"] + got))
        out += lines[last:e.first_output] + got
        last = e.end
    return out + lines[last:]
