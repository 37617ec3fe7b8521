#!/usr/bin/env python3
"""docs/md_examples.py: its platform markers (a marked line is its platform's alone, filtered
before the examples are found, and each kept line knows its source line for the messages); the
refusal of an output that cannot stand in a document; and commands run as typed, by sh and by
cmd under Wine, quotes and continuations read by the shell, never quoted again."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
import md_examples  # noqa: E402

SOURCE = [
    "```exit=2",                      # 1
    "$ vdfhost golden a.so -o g",     # 2
    "@linux $ head -n 7 g",           # 3
    "@windows > vdfhost.exe verify",  # 4
    "@windows",                       # 5: an empty line of the Windows text
    "```",                            # 6
    "@linuxish stays as written",     # 7: no marker, a word that starts like one
]

# platform: (kept lines, their source lines, the examples' commands)
CASES = {
    "linux": (["```exit=2", "$ vdfhost golden a.so -o g", "$ head -n 7 g", "```",
               "@linuxish stays as written"], [1, 2, 3, 6, 7],
              [["$ vdfhost golden a.so -o g"], ["$ head -n 7 g"]]),
    "windows": (["```exit=2", "$ vdfhost golden a.so -o g", "> vdfhost.exe verify", "", "```",
                 "@linuxish stays as written"], [1, 2, 4, 5, 6, 7],
                [["$ vdfhost golden a.so -o g"], ["> vdfhost.exe verify"]]),
}


# (fence, exit status, output, refused): an example that should succeed and shows an error, or
# exits otherwise than its fence says, is refused; vdfhost's notes are no error.
REFUSALS = [
    ("```", 0, "result  13.683298242474702\nvdfhost: note: the result is out_of_range\n", False),
    ("```", 0, "vdfhost table: 5 rows: 4 ok, 1 out_of_range\n", False),
    ("```exit=2", 2, "vdfhost: 'a.csv' line 3, column 'volume': '1.900' reads two ways\n", False),
    ("```", 0, "node,impedance\nvdfhost: --thousands '\".\"': write NONE, \".\", \",\"\n", True),
    ("```", 2, "vdfhost: --thousands '\".\"': write NONE, \".\", \",\" or space\n", True),
    ("```exit=2", 0, "node,impedance\n", True),
    ("```", 0, "Traceback (most recent call last):\n  File \"<string>\", line 1\n", True),
    ("```", 0, "ModuleNotFoundError: No module named 'talvo_vdf'\n", True),
    ("```", 0, "sh: 1: vdfhst: not found\n", True),
    ("```", 0, "Can't recognize 'vdfhst.exe' as an internal or external command, or batch "
               "script.\n", True),
]

# (the example's lines, what it prints): sh and cmd read the quotes and the continuation.
TYPED = [
    (["```", "$ printf '[%s]\\n' \".\" \\", "    'a b'", "```"], "[.]\n[a b]\n"),
    (["```", "> echo \".\" ^", "    b", "```"], "\".\" b\n"),
]


def refusals():
    failed = 0
    for fence, status, text, refused in REFUSALS:
        e = md_examples.examples([fence, "$ vdfhost x", "```"], "test")[0]
        got = md_examples.refusal(e, status, text)
        if (got is not None) != refused:
            want = "a refusal" if refused else "none"
            print(f"refusal({fence!r}, {status}, {text!r}): {got}, wanted {want}")
            failed += 1
    return failed


def typed():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for lines, want in TYPED:
            e = md_examples.examples(lines, "test")[0]
            got = md_examples.run_typed(e, tmp, None)
            if got != (0, want):
                print(f"{e.command}: printed {got}, wanted {(0, want)}")
                failed += 1
    return failed


def main():
    failed = 0
    for platform, (want_lines, want_numbers, want_commands) in CASES.items():
        lines, numbers = md_examples.for_platform(SOURCE, platform)
        commands = [e.command for e in md_examples.examples(lines, "test")]
        got = (lines, numbers, commands)
        if got != (want_lines, want_numbers, want_commands):
            print(f"{platform}: got {got}\n  want {(want_lines, want_numbers, want_commands)}")
            failed += 1
    failed += refusals() + typed()
    print(f"md_examples_test: {len(CASES)} platforms, {len(REFUSALS)} outputs, {len(TYPED)} "
          f"commands typed, {failed} wrong")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
